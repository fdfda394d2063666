#include "hosts/tty_mode.h"

#include <sys/ioctl.h>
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
termios raw_mode;
int cooked_bytes = 0;                  // bytes typed before raw mode, not yet read
volatile sig_atomic_t keys_asked = 0;  // reset_fd's keypad and extended keys switched on
volatile sig_atomic_t active = 0;      // from enter_raw_mode to restore_terminal
volatile sig_atomic_t redraw_due =
    0;  // set on SIGCONT and SIGWINCH, cleared by test_and_clear_redraw
volatile sig_atomic_t alternate = 0;  // drawn on the alternate screen

constexpr char enter_alternate[] = "\x1b[?1049h";
constexpr char leave_alternate[] = "\x1b[?1049l";
// The keypad in application mode and extended keys asked for; then the keypad
// numeric and extended keys as the terminal's default has them. A terminal
// without them ignores both.
constexpr char ask_for_keys[] = "\x1b=\x1b[>4;1m";
constexpr char stop_asking[] = "\x1b>\x1b[>4m";

// Besides these, the real-time signals end the process by default.
constexpr int ending_signals[] = {SIGHUP,  SIGINT,  SIGQUIT,   SIGILL,  SIGTRAP, SIGABRT,
                                  SIGBUS,  SIGFPE,  SIGUSR1,   SIGSEGV, SIGUSR2, SIGPIPE,
                                  SIGALRM, SIGTERM, SIGSTKFLT, SIGXCPU, SIGXFSZ, SIGVTALRM,
                                  SIGPROF, SIGIO,   SIGPWR,    SIGSYS};

// The terminal's own mode, colours and keys, as every way out leaves them.
// TCSANOW: keys typed ahead stay for the program after us.
void put_back() {
  if (saved_fd >= 0) ::tcsetattr(saved_fd, TCSANOW, &saved_mode);
  if (reset_fd < 0) return;
  write_all(reset_fd, "\x1b[0m", 4);
  if (keys_asked) write_all(reset_fd, stop_asking, sizeof stop_asking - 1);
  if (alternate) write_all(reset_fd, leave_alternate, sizeof leave_alternate - 1);
}

void ask_for_keys_if_due() {
  if (keys_asked) write_all(reset_fd, ask_for_keys, sizeof ask_for_keys - 1);
}

void catch_signal(int sig, void (*handler)(int)) {
  struct sigaction sa = {};
  sa.sa_handler = handler;
  sigemptyset(&sa.sa_mask);
  ::sigaction(sig, &sa, nullptr);
}

// A signal that is ignored (nohup's SIGHUP) or already handled stays so.
void catch_if_default(int sig, void (*handler)(int)) {
  struct sigaction old;
  if (::sigaction(sig, nullptr, &old) == 0 && !(old.sa_flags & SA_SIGINFO) &&
      old.sa_handler == SIG_DFL)
    catch_signal(sig, handler);
}

void on_ending_signal(int sig) {
  restore_terminal();
  ::signal(sig, SIG_DFL);
  ::raise(sig);  // comes with its default action, core dump included, once this returns
}

void on_stop(int) {
  const int saved_errno = errno;
  if (active) put_back();
  ::signal(SIGTSTP, SIG_DFL);
  sigset_t stop;
  sigemptyset(&stop);
  sigaddset(&stop, SIGTSTP);
  ::sigprocmask(SIG_UNBLOCK, &stop, nullptr);
  ::raise(SIGTSTP);  // stopped here until continued
  catch_signal(SIGTSTP, on_stop);
  errno = saved_errno;
}

void on_continue(int) {
  const int saved_errno = errno;
  // Continued in the background, the terminal is the shell's: the fg that
  // brings us to the front continues us again.
  const pid_t front = saved_fd >= 0 ? ::tcgetpgrp(saved_fd) : -1;
  if (active && (front <= 0 || front == ::getpgrp())) {
    if (saved_fd >= 0) ::tcsetattr(saved_fd, TCSANOW, &raw_mode);  // keeps a key typed since
    if (alternate && reset_fd >= 0)
      write_all(reset_fd, enter_alternate, sizeof enter_alternate - 1);
    ask_for_keys_if_due();
    redraw_due = 1;
  }
  errno = saved_errno;
}

void on_resize(int) {
  if (active) redraw_due = 1;
}

void catch_signals() {
  for (int sig : ending_signals)
    catch_if_default(sig, on_ending_signal);
  for (int sig = SIGRTMIN; sig <= SIGRTMAX; ++sig)
    catch_if_default(sig, on_ending_signal);
  catch_if_default(SIGTSTP, on_stop);
  catch_if_default(SIGCONT, on_continue);
  catch_if_default(SIGWINCH, on_resize);
}

}  // namespace

void use_alternate_screen() {
  alternate = 1;
}

void restore_terminal() {
  if (!active) return;
  active = 0;
  put_back();
}

char as_typed(char byte) {
  if (cooked_bytes == 0) return byte;
  --cooked_bytes;
  if (byte == '\n' && (saved_mode.c_iflag & ICRNL)) return '\r';
  if (byte == '\0' && (saved_mode.c_lflag & ICANON))
    return static_cast<char>(saved_mode.c_cc[VEOF]);
  return byte;
}

bool test_and_clear_redraw() {
  if (!redraw_due) return false;
  redraw_due = 0;
  return true;
}

bool enter_raw_mode(int tty_fd, int key_fd, key_table keys) {
  reset_fd = tty_fd;
  keys_asked = 0;
  cooked_bytes = 0;
  active = 1;
  static bool registered = false;
  if (!registered) {
    registered = true;
    std::atexit(restore_terminal);
    catch_signals();
  }
  if (alternate) write_all(tty_fd, enter_alternate, sizeof enter_alternate - 1);
  if (!::isatty(key_fd)) return true;
  termios mode;
  if (::tcgetattr(key_fd, &mode) != 0) return false;
  saved_mode = mode;
  saved_fd = key_fd;
  mode.c_lflag &= ~(ECHO | ICANON | ISIG | IEXTEN);
  mode.c_iflag &= ~(IXON | ICRNL | INLCR | IGNCR | ISTRIP | BRKINT);
  mode.c_cc[VMIN] = 1;
  mode.c_cc[VTIME] = 0;
  raw_mode = mode;
  // TCSANOW keeps the keys typed while we started.
  if (::tcsetattr(key_fd, TCSANOW, &mode) != 0) return false;
  if (::ioctl(key_fd, FIONREAD, &cooked_bytes) != 0) cooked_bytes = 0;
  keys_asked = keys == key_table::xterm && tty_fd >= 0;
  ask_for_keys_if_due();
  return true;
}

}  // namespace nebhelp
