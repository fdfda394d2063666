// The tmux host: the start screen is the pane that the user is looking at,
// read through tmux; output and keys go through our own terminal, which is
// that pane or a popup laid exactly over it.
#pragma once

#include <cstddef>
#include <memory>
#include <string>

#include "hosts/terminal.h"
#include "system/process.h"

namespace nebhelp {

// How long all questions to tmux together may take before the screen counts as unknown.
inline constexpr int tmux_timeout_ms = 500;

// The start screen of a terminal of the given size from the client's active
// pane, asking tmux through run; unknown when tmux fails or answers nonsense.
terminal_start read_tmux_start(const command_runner& run, int columns, int rows);

// What the bindings hand the popup: the pane's view (an answer to
// pane_format, without its line end), the tmux client's number, which names
// the capture's file beside tmux's socket, and TMUX, which names the socket.
struct saved_pane {
  std::string view;
  std::string client;
  std::string tmux;
};

// The largest capture read from the bindings' file.
inline constexpr std::size_t saved_pane_limit = 16 << 20;

// The start screen from the capture that the bindings saved, which is removed
// once read; unknown when any part is missing, foreign or malformed.
terminal_start read_saved_start(const saved_pane& saved, int columns, int rows);

// Gives none when there is no controlling terminal, or its keys cannot be
// read in raw mode.
std::unique_ptr<host> open_tmux_host();

// Says in tmux's message line that @nebhelp-dir, where the bindings start
// the popup, holds no help set.
void report_missing_help_dir();

}  // namespace nebhelp
