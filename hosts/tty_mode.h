// Raw mode for key reads on a terminal, undone on every way out: normal end,
// exit(), and SIGTERM, SIGHUP, SIGINT or SIGQUIT sent from outside.
#pragma once

namespace nebhelp {

// Remembers the terminal whose attributes are reset at the end (tty_fd), and
// puts key_fd, when it is a terminal, in raw mode: no echo, no line editing,
// no signals. Gives false when the mode could not be set.
[[nodiscard]] bool enter_raw_mode(int tty_fd, int key_fd);

// Puts the terminal back in the mode it was found in and resets its colours.
// Safe to call more than once, and from a signal handler.
void restore_terminal();

}  // namespace nebhelp
