// Reads PC key codes from a terminal's input: its bytes go through the key
// decoder, and poll() times the wait for the rest of a sequence.
#pragma once

#include <deque>
#include <functional>

#include "hosts/key_decoder.h"

namespace nebhelp {

struct key_reader {
  int fd = -1;
  key_decoder decoder;
  std::deque<int> keys;  // decoded, not yet read
  bool ended = false;
  // Draws the whole screen again, at the terminal's size now, once the program
  // is continued after a stop or the terminal changed size.
  std::function<void()> redraw;
};

// The next key code, waiting for one; end_of_keys for every read once the
// input has ended.
int next_key(key_reader& r);

}  // namespace nebhelp
