#include "hosts/tty_mode.h"

#include <termios.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <cstdlib>

#include "system/files.h"

namespace nebhelp {
namespace {

int saved_fd = -1;  // terminal whose mode was changed, -1 for none
int reset_fd = -1;  // terminal whose attributes are reset at the end
termios saved_mode;
volatile sig_atomic_t restored = 1;

constexpr int fatal_signals[] = {SIGTERM, SIGHUP, SIGINT, SIGQUIT};

void on_signal(int sig) {
  restore_terminal();
  std::signal(sig, SIG_DFL);
  std::raise(sig);
}

}  // namespace

void restore_terminal() {
  if (restored) return;
  restored = 1;
  if (saved_fd >= 0) ::tcsetattr(saved_fd, TCSAFLUSH, &saved_mode);
  if (reset_fd >= 0) write_all(reset_fd, "\x1b[0m", 4);
}

bool enter_raw_mode(int tty_fd, int key_fd) {
  reset_fd = tty_fd;
  restored = 0;
  static bool registered = false;
  if (!registered) {
    registered = true;
    std::atexit(restore_terminal);
    struct sigaction sa = {};
    sa.sa_handler = on_signal;
    sigemptyset(&sa.sa_mask);
    for (int sig : fatal_signals)
      ::sigaction(sig, &sa, nullptr);
  }
  if (!::isatty(key_fd)) return true;
  termios mode;
  if (::tcgetattr(key_fd, &mode) != 0) return false;
  saved_mode = mode;
  saved_fd = key_fd;
  mode.c_lflag &= ~(ECHO | ICANON | ISIG | IEXTEN);
  mode.c_iflag &= ~(IXON | ICRNL | INLCR | IGNCR | ISTRIP | BRKINT);
  mode.c_cc[VMIN] = 1;
  mode.c_cc[VTIME] = 0;
  return ::tcsetattr(key_fd, TCSAFLUSH, &mode) == 0;
}

}  // namespace nebhelp
