// Raw mode for key reads on a terminal, undone on every way out: normal end,
// exit(), and every signal whose default action ends the process. A stop
// (SIGTSTP) gives the terminal back first; on SIGCONT raw mode returns, and
// on SIGCONT and SIGWINCH the screen is drawn again.
#pragma once

namespace nebhelp {

// Remembers the terminal whose attributes are reset at the end (tty_fd), and
// puts key_fd, when it is a terminal, in raw mode: no echo, no line editing,
// no signals. With application_keypad, tty_fd's keypad is switched to
// sending sequences of its own, so that its keys are told from the others
// (keypad Enter from Ctrl-J). Gives false when the mode could not be set.
// Signals that are ignored or handled by someone else when it is first called
// are left so.
[[nodiscard]] bool enter_raw_mode(int tty_fd, int key_fd, bool application_keypad);

// Makes enter_raw_mode switch the terminal to its alternate screen, and
// every way out, a stop included, switch it back: the screen that was there
// comes back as it was. A continue switches again before the redraw.
void use_alternate_screen();

// Puts the terminal back in the mode it was found in, with its colours reset,
// its keypad numeric again and its own screen back. Safe to call more than
// once, and from a signal handler.
void restore_terminal();

// Whether the next byte read from key_fd was typed before raw mode, under a
// mode that made the carriage return of Enter a line feed; counts it off.
bool take_cooked_byte();

// Whether the screen on the terminal must be drawn again since the last
// call: the program was continued after a stop, and is in raw mode again, or
// the terminal changed its size.
bool take_redraw();

}  // namespace nebhelp
