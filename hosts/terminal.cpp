#include "hosts/terminal.h"

#include <fcntl.h>
#include <sys/ioctl.h>
#include <unistd.h>

#include <string>

#include "hosts/key_reader.h"
#include "hosts/tty_mode.h"
#include "hosts/window.h"
#include "system/files.h"

namespace nebhelp {
namespace {

class terminal_host : public host {
 public:
  terminal_host(int tty, int key_fd, const start_reader& read_start, key_table keys)
      : tty_(tty), read_start_(read_start) {
    keys_.fd = key_fd;
    keys_.decoder.table = keys;
    keys_.redraw = [this] { redraw(); };
  }
  ~terminal_host() override {
    restore_terminal();
    ::close(tty_);
  }

  screen start_screen() override {
    terminal_size(tty_, columns_, rows_);
    terminal_start start = read_start_(columns_, rows_);
    style_ = start.style;
    blank_ = start_attribute(start.start);
    return std::move(start.start);
  }

  // The console's cells from the top left corner of the terminal: cut to its
  // size, or filled out with blanks where the console is narrower.
  void present(const screen& now) override {
    const bool fits = now.columns == columns_ && now.rows == rows_;
    const screen drawn = fits ? now : part_of(now, 0, columns_, rows_, blank_);
    std::string out = render_update(drawn, shown_ ? &drawn_ : nullptr, style_);
    // The bells rung since the last present sound once: a help file full of
    // them must not keep the terminal beeping.
    if (rang_) out += '\a';
    rang_ = false;
    write_all(tty_, out.data(), out.size());
    last_ = now;
    drawn_ = drawn;
    shown_ = true;
  }

  int read_key() override { return next_key(keys_); }

  void bell() override { rang_ = true; }

  // Every cell drawn again at the next present, black ones as black.
  void draw_black_background() override {
    style_.default_background = -1;
    shown_ = false;
  }

  bool window_size(int& columns, int& rows) override {
    terminal_size(tty_, columns_, rows_);
    columns = columns_;
    rows = rows_;
    return true;
  }

 private:
  // After a stop the terminal shows what the shell left there, and after a
  // resize what the terminal made of it: all of it again, at the size now.
  void redraw() {
    if (!shown_) return;
    terminal_size(tty_, columns_, rows_);
    shown_ = false;
    present(last_);
  }

  int tty_;
  start_reader read_start_;
  key_reader keys_;
  int columns_ = 80, rows_ = 25;
  unsigned char blank_ = 0x07;
  bool shown_ = false;
  bool rang_ = false;
  screen last_;   // the console's cells
  screen drawn_;  // what the terminal shows of them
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
