// Raw mode for key reads on a terminal, undone on every way out: normal end,
// exit(), and every signal whose default action ends the process. A stop
// (SIGTSTP) gives the terminal back first; on SIGCONT raw mode returns, and
// on SIGCONT and SIGWINCH the screen is drawn again.
#pragma once

#include "hosts/key_decoder.h"

namespace nebhelp {

// Remembers the terminal whose attributes are reset at the end (tty_fd), and
// puts key_fd, when it is a terminal, in raw mode: no echo, no line editing,
// no signals. For xterm's keys, tty_fd is asked for the keys it can tell
// apart: its keypad sends sequences of its own (keypad Enter is told from
// Ctrl-J), and extended keys report Ctrl-Enter, Ctrl-Tab and the like with
// their modifiers. The Linux console's keypad follows Num Lock in numeric
// mode alone, where its keys give the PC's codes already. Gives false when
// the mode could not be set. Signals that are ignored or handled by someone
// else when it is first called are left so.
[[nodiscard]] bool enter_raw_mode(int tty_fd, int key_fd, key_table keys);

// Makes enter_raw_mode switch the terminal to its alternate screen, and
// every way out, a stop included, switch it back: the screen that was there
// comes back as it was. A continue switches again before the redraw.
void use_alternate_screen();

// Puts the terminal back in the mode it was found in, with its colours reset,
// its keypad numeric again, extended keys no longer asked for and its own
// screen back. Safe to call more than once, and from a signal handler.
void restore_terminal();

// The key that a byte read from key_fd was typed as. A byte typed before raw
// mode went through the mode the terminal was found in: a line feed made of
// Enter's carriage return is Enter again, and the zero byte that line editing
// keeps for its end-of-file key (Ctrl-D) is that key again.
char as_typed(char byte);

// Whether the screen on the terminal must be drawn again since the last
// call: the program was continued after a stop, and is in raw mode again, or
// the terminal changed its size.
bool test_and_clear_redraw();

}  // namespace nebhelp
