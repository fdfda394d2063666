// The tmux host: the start screen is the pane that the user is looking at,
// read through tmux; output and keys go through our own terminal, which is
// that pane or a popup laid exactly over it.
#pragma once

#include <cstddef>
#include <memory>
#include <optional>
#include <string>
#include <thread>

#include "hosts/command_help.h"
#include "hosts/terminal.h"
#include "system/process.h"

namespace nebhelp {

// How long all questions to tmux together may take before the screen counts as unknown.
inline constexpr int tmux_timeout_ms = 500;

// The start screen of a terminal of the given size from the client's active
// pane, asking tmux through run; unknown when tmux fails or answers nonsense.
terminal_start read_tmux_start(const command_runner& run, int columns, int rows);

// The capture that the bindings saved for the popup: the file at path when
// it is one of theirs, "nebhelp-" and digits in a directory of ours closed
// to everyone else; none otherwise. It is left where it is: the bindings
// remove it once the popup has closed, and a path that came from anywhere
// else may name a file of the user's.
std::optional<std::string> read_capture(const std::string& path);

// The largest capture read from the bindings' file.
inline constexpr std::size_t saved_pane_limit = 16 << 20;

// The start screen of the pane whose view the bindings handed over (an
// answer to pane_format, without its line end): its lines from their
// capture, or, where none was taken, asked of tmux through run; unknown
// when the view is malformed or tmux fails. at_prompt, where the pane's
// program is a shell at its prompt: how its command line, which the cursor
// may be on, is read.
terminal_start read_pane_start(const std::string& view, const std::optional<std::string>& saved,
                               const command_runner& run, int columns, int rows,
                               const std::optional<prompt_lookup>& at_prompt = std::nullopt);

// Gives none when there is no controlling terminal, or its keys cannot be
// read in raw mode. at_prompt as for read_pane_start.
std::unique_ptr<host> open_tmux_host(const std::optional<prompt_lookup>& at_prompt);

// Shows message in tmux's message line, where a popup's user sees it. It is a
// tmux format: tmux expands its #{...} once, so nothing from outside may go
// in it. tmux is asked on a thread of its own, so that the help is shown at
// once while the message goes; the thread is joined when the handle goes.
[[nodiscard]] std::jthread show_tmux_message(std::string message);

}  // namespace nebhelp
