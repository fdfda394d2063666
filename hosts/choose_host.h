// Picks where the help is shown, by what nebhelp is attached to: the Linux
// console when it is there and readable; then an overlay of kitty's or a
// window of screen's that the bindings opened over the screen to read, a
// tmux pane or popup, a screen window nebhelp was typed in; then the plain
// terminal.
#pragma once

#include <memory>
#include <string>

#include "services/host.h"

namespace nebhelp {

// Gives none when there is no terminal at all. Sets note to a line for
// standard error after the run (once the terminal is restored), when the
// screen could not be read for a reason the user can mend.
std::unique_ptr<host> open_host(std::string& note);

}  // namespace nebhelp
