#include "hosts/terminal.h"

#include <fcntl.h>
#include <sys/ioctl.h>
#include <unistd.h>

#include <string>

#include "hosts/kept_screen_host.h"
#include "hosts/tty_mode.h"
#include "hosts/window.h"
#include "system/files.h"

namespace nebhelp {
namespace {

class terminal_host : public kept_screen_host {
 public:
  terminal_host(int tty, int key_fd, const start_reader& read_start, key_table keys)
      : kept_screen_host(tty, key_fd, keys), read_start_(read_start) {}

  screen start_screen() override {
    take_size();
    terminal_start start = read_start_(columns_, rows_);
    style_ = start.style;
    blank_ = start_attribute(start.start);
    return std::move(start.start);
  }

  // Every cell drawn again at the next present, black ones as black.
  void draw_black_background() override {
    style_.default_background = -1;
    draw_whole_next();
  }

  bool window_size(int& columns, int& rows) override {
    take_size();
    columns = columns_;
    rows = rows_;
    return true;
  }

 private:
  // Only the cells that changed, unless the terminal shows something else.
  void draw(const screen& drawn, bool whole, bool bell) override {
    std::string out = render_update(drawn, whole ? nullptr : &drawn_, style_);
    if (bell) out += '\a';
    write_all(tty_, out.data(), out.size());
    drawn_ = drawn;
  }

  start_reader read_start_;
  screen drawn_;  // what the terminal shows
  render_style style_;
};

}  // namespace

bool terminal_size(int fd, int& columns, int& rows) {
  winsize ws = {};
  if (::ioctl(fd, TIOCGWINSZ, &ws) != 0 || ws.ws_col == 0 || ws.ws_row == 0) return false;
  columns = ws.ws_col;
  rows = ws.ws_row;
  return true;
}

terminal_start unknown_start(int columns, int rows) {
  return {blank_screen(columns, rows, 0, 0x07), render_style{0}};
}

std::unique_ptr<host> open_terminal_host(const start_reader& read_start, key_table keys) {
  const int tty = ::open("/dev/tty", O_RDWR | O_CLOEXEC | O_NOCTTY);
  if (tty < 0) return nullptr;
  // Keys that echo and wait for Enter cannot end the help as they should.
  if (!enter_raw_mode(tty, STDIN_FILENO, keys)) {
    restore_terminal();
    ::close(tty);
    return nullptr;
  }
  return std::make_unique<terminal_host>(tty, STDIN_FILENO, read_start, keys);
}

}  // namespace nebhelp
