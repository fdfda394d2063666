// Picks where the help is shown, by what nebhelp is attached to: the Linux
// console when it is there and readable; then an overlay of kitty's or a
// window of screen's that the bindings opened over the screen to read, a
// tmux pane or popup, a screen window nebhelp was typed in; then the plain
// terminal.
#pragma once

#include <memory>
#include <optional>
#include <string>

#include "hosts/command_help.h"
#include "services/host.h"
#include "system/diagnostic.h"

namespace nebhelp {

// Gives none when there is no terminal at all. Adds a diagnostic, to be
// printed after the run (once the terminal is restored), when the screen
// could not be read for a reason the user can mend. at_prompt, where
// the key was pressed at a shell's prompt: how the command at the cursor is
// found when the cursor is on the shell's command line.
std::unique_ptr<host> open_host(diagnostics& problems,
                                const std::optional<prompt_lookup>& at_prompt = std::nullopt);

// The program in the foreground of the pane or window that the bindings of
// tmux (pane_process, the pane's first process), GNU screen (NEBHELP_SCREEN)
// or kitty (kitty_window, the id of the window under the overlay) opened
// nebhelp over, read from its terminal; "" when nebhelp was not opened so,
// or it cannot be known.
std::string window_program(const std::string& kitty_window, const std::string& pane_process);

}  // namespace nebhelp
