// The tmux host: the start screen is the pane that the user is looking at,
// read through tmux; output and keys go through our own terminal, which is
// that pane or a popup laid exactly over it.
#pragma once

#include <memory>

#include "hosts/terminal.h"
#include "system/process.h"

namespace nebhelp {

// How long all questions to tmux together may take before the screen counts as unknown.
inline constexpr int tmux_timeout_ms = 500;

// The start screen of a terminal of the given size from the client's active
// pane, asking tmux through run; unknown when tmux fails or answers nonsense.
terminal_start read_tmux_start(const command_runner& run, int columns, int rows);

// Gives none when there is no controlling terminal, or its keys cannot be
// read in raw mode.
std::unique_ptr<host> open_tmux_host();

}  // namespace nebhelp
