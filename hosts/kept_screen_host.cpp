/*
 * Fits each presented screen to the terminal and hands it to the derived class's draw, with
 * whether to repaint whole and whether a bell rang. A redraw from the key reader sends the kept
 * copy down the same path.
 */
#include "hosts/kept_screen_host.h"

#include <unistd.h>

#include "hosts/terminal.h"
#include "hosts/tty_mode.h"
#include "hosts/window.h"

namespace nebhelp {

kept_screen_host::kept_screen_host(int tty, int key_fd, key_table keys) : tty_(tty) {
  keys_.fd = key_fd;
  keys_.decoder.table = keys;
  keys_.redraw = [this] { redraw(); };
}

kept_screen_host::~kept_screen_host() {
  restore_terminal();
  if (tty_ >= 0) ::close(tty_);
}

void kept_screen_host::present(const screen& now) {
  // Equal sizes are not enough: on 80x25 a cursor_x of 80 also goes through part_of.
  const bool fits = now.columns == columns_ && now.rows == rows_ && now.cursor_x >= 0 &&
                    now.cursor_x < columns_ && now.cursor_y >= 0 && now.cursor_y < rows_;
  // A help file full of bells must not keep the terminal beeping.
  draw(fits ? now : part_of(now, 0, columns_, rows_, blank_), !shown_, rang_);
  rang_ = false;
  last_ = now;
  shown_ = true;
}

int kept_screen_host::read_key() {
  return next_key(keys_);
}

void kept_screen_host::bell() {
  rang_ = true;
}

void kept_screen_host::redraw() {
  take_size();
  if (!shown_) return;
  // Makes present pass whole as true.
  shown_ = false;
  present(last_);
}

void kept_screen_host::take_size() {
  terminal_size(tty_, columns_, rows_);
}

}  // namespace nebhelp
