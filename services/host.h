// The seam to the outside world: a host supplies the screen as it was at start,
// shows the console's cells after output, and delivers PC key codes.
#pragma once

#include "services/screen.h"

namespace nebhelp {

// The key code of every read once the keys have ended: Ctrl-Z, as the PC
// gives for a redirected input that is used up.
inline constexpr int end_of_keys = 26;

class host {
 public:
  virtual ~host() = default;
  // The screen as the user left it: size, cells and cursor.
  virtual screen start_screen() = 0;
  // Show the console's screen; called before each key wait.
  virtual void present(const screen& now) = 0;
  // One PC key code, 0-255: 0 and then a scan code for a key without a character.
  virtual int read_key() = 0;
  virtual void bell() {}
  // From now on, draw the PC's black where it stands for the terminal's own
  // background too, so that light colours read on a light theme.
  virtual void draw_black_background() {}
  // The size of the whole window that the host draws on, where it knows one
  // beyond its start screen; the viewer fills it.
  virtual bool window_size(int& columns, int& rows) {
    (void)columns;
    (void)rows;
    return false;
  }
};

}  // namespace nebhelp
