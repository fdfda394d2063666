#include "hosts/terminal.h"

#include <fcntl.h>
#include <sys/ioctl.h>
#include <unistd.h>

#include <cerrno>
#include <string>

#include "hosts/render.h"
#include "hosts/tty_mode.h"

namespace nebhelp {
namespace {

class terminal_host : public host {
 public:
  terminal_host(int tty, int key_fd) : tty_(tty), key_fd_(key_fd) {}
  ~terminal_host() override {
    restore_terminal();
    ::close(tty_);
  }

  screen start_screen() override {
    winsize ws = {};
    int columns = 80, rows = 25;
    if (::ioctl(tty_, TIOCGWINSZ, &ws) == 0 && ws.ws_col > 0 && ws.ws_row > 0) {
      columns = ws.ws_col;
      rows = ws.ws_row;
    }
    // Unknown cells: no topic is made up from a screen that cannot be read.
    return blank_screen(columns, rows, 0, 0x07);
  }

  void present(const screen& now) override {
    std::string out = render_update(now, shown_ ? &last_ : nullptr, style_);
    out.append(bells_, '\a');
    bells_ = 0;
    write_all(tty_, out.data(), out.size());
    last_ = now;
    shown_ = true;
  }

  int read_key() override {
    if (ended_) return 26;
    unsigned char c;
    for (;;) {
      const ssize_t n = ::read(key_fd_, &c, 1);
      if (n == 1) return c;
      if (n < 0 && errno == EINTR) continue;
      ended_ = true;  // end of input, or the terminal went away
      return 26;
    }
  }

  void bell() override { ++bells_; }

 private:
  int tty_;
  int key_fd_;
  bool ended_ = false;
  bool shown_ = false;
  int bells_ = 0;
  screen last_;
  // The unknown start cell counts as the terminal's default background.
  render_style style_{0};
};

}  // namespace

std::unique_ptr<host> open_terminal_host() {
  const int tty = ::open("/dev/tty", O_RDWR | O_CLOEXEC | O_NOCTTY);
  if (tty < 0) return nullptr;
  enter_raw_mode(tty, STDIN_FILENO);
  return std::make_unique<terminal_host>(tty, STDIN_FILENO);
}

}  // namespace nebhelp
