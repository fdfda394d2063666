#include "hosts/terminal.h"

#include <fcntl.h>
#include <sys/ioctl.h>
#include <unistd.h>

#include <string>

#include "hosts/key_reader.h"
#include "hosts/tty_mode.h"
#include "system/files.h"

namespace nebhelp {
namespace {

class terminal_host : public host {
 public:
  terminal_host(int tty, int key_fd, const start_reader& read_start)
      : tty_(tty), read_start_(read_start) {
    keys_.fd = key_fd;
    keys_.redraw = [this] { redraw(); };
  }
  ~terminal_host() override {
    restore_terminal();
    ::close(tty_);
  }

  screen start_screen() override {
    int columns = 80, rows = 25;
    terminal_size(tty_, columns, rows);
    terminal_start start = read_start_(columns, rows);
    style_ = start.style;
    return std::move(start.start);
  }

  void present(const screen& now) override {
    std::string out = render_update(now, shown_ ? &last_ : nullptr, style_);
    // The bells rung since the last present sound once: a help file full of
    // them must not keep the terminal beeping.
    if (rang_) out += '\a';
    rang_ = false;
    write_all(tty_, out.data(), out.size());
    last_ = now;
    shown_ = true;
  }

  int read_key() override { return next_key(keys_); }

  void bell() override { rang_ = true; }

 private:
  // After a stop the terminal shows what the shell left there: all of it again.
  void redraw() {
    if (!shown_) return;
    shown_ = false;
    present(last_);
  }

  int tty_;
  start_reader read_start_;
  key_reader keys_;
  bool shown_ = false;
  bool rang_ = false;
  screen last_;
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

std::unique_ptr<host> open_terminal_host(const start_reader& read_start) {
  const int tty = ::open("/dev/tty", O_RDWR | O_CLOEXEC | O_NOCTTY);
  if (tty < 0) return nullptr;
  // Keys that echo and wait for Enter cannot end the help as they should.
  if (!enter_raw_mode(tty, STDIN_FILENO)) {
    restore_terminal();
    ::close(tty);
    return nullptr;
  }
  return std::make_unique<terminal_host>(tty, STDIN_FILENO, read_start);
}

}  // namespace nebhelp
