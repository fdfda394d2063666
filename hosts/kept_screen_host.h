// What the terminal host and the Linux console host share: the console's
// cells drawn on a terminal of its own size from the top left corner (cut
// to it, or filled out with the start's blanks), the screen last presented
// kept and drawn again whole after a stop or a resize, bells rung between
// presents sounded once, and keys read in raw mode through the key decoder.
#pragma once

#include "hosts/key_decoder.h"
#include "hosts/key_reader.h"
#include "services/host.h"

namespace nebhelp {

class kept_screen_host : public host {
 public:
  // tty: the terminal whose size the screen takes (80x25 while it has none;
  // -1 for no terminal), closed at the end after the terminal's mode is
  // restored. Keys come from key_fd, decoded by the given table.
  kept_screen_host(int tty, int key_fd, key_table keys);
  ~kept_screen_host() override;

  void present(const screen& now) final;
  int read_key() final;
  void bell() final;

  // The terminal's size taken again, and the screen last presented drawn
  // again whole at that size; nothing before the first present.
  void redraw();

 protected:
  // Puts drawn, of the terminal's size, on it. whole: the terminal shows
  // something else than what was drawn last (nothing yet, a stop or a
  // resize since, or draw_whole_next); bell: one rang since the last draw.
  virtual void draw(const screen& drawn, bool whole, bool bell) = 0;
  // The terminal's size now, where it tells one.
  void take_size();
  void draw_whole_next() { shown_ = false; }

  int tty_;
  int columns_ = 80, rows_ = 25;
  unsigned char blank_ = 0x07;  // the attribute of the cells beyond the console's

 private:
  key_reader keys_;
  bool shown_ = false;
  bool rang_ = false;
  screen last_;  // the console's cells, as last presented
};

}  // namespace nebhelp
