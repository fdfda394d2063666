// Raw mode on a pseudo-terminal, in a child that signals end, stop and
// continue: the mode as it was after every signal that ends the process, the
// terminal given back while stopped, and raw mode and a redraw on continuing.
#include "hosts/tty_mode.h"

#include <poll.h>
#include <sys/ioctl.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <csignal>
#include <cstring>
#include <string>
#include <string_view>
#include <vector>

#include "hosts/key_reader.h"
#include "test_support.h"

namespace nebhelp {
namespace {

bool raw(int fd) {
  termios mode;
  return ::tcgetattr(fd, &mode) == 0 && !(mode.c_lflag & (ICANON | ECHO | ISIG));
}

bool same_mode(int fd, const termios& before) {
  termios mode;
  return ::tcgetattr(fd, &mode) == 0 && mode.c_lflag == before.c_lflag &&
         mode.c_iflag == before.c_iflag;
}

// Waits up to 5 s for one byte on fd.
bool byte_from(int fd) {
  pollfd p = {fd, POLLIN, 0};
  char byte;
  return ::poll(&p, 1, 5000) == 1 && ::read(fd, &byte, 1) == 1;
}

// Reads fd until what it gave ends with `end`; false after 5 s without it.
bool output_ends_with(int fd, std::string_view end) {
  std::string got;
  pollfd p = {fd, POLLIN, 0};
  char buffer[256];
  while (!got.ends_with(end)) {
    const ssize_t n = ::poll(&p, 1, 5000) == 1 ? ::read(fd, buffer, sizeof buffer) : -1;
    if (n <= 0) return false;
    got.append(buffer, static_cast<std::size_t>(n));
  }
  return true;
}

// What was written to the terminal since the last call.
std::string sent_to(int controller) {
  std::string out;
  char piece[256];
  pollfd p = {controller, POLLIN, 0};
  while (::poll(&p, 1, 0) == 1) {
    const ssize_t n = ::read(controller, piece, sizeof piece);
    if (n <= 0) break;
    out.append(piece, static_cast<std::size_t>(n));
  }
  return out;
}

// Application keypad and extended keys on, then colours reset, the keypad
// numeric again and extended keys off.
const std::string keys_on = "\x1b=\x1b[>4;1m", put_back = "\x1b[0m\x1b>\x1b[>4m";

// The child's status once it has ended or stopped, or -1 after 5 s.
int wait_status(pid_t child, int options = 0) {
  for (int i = 0; i < 500; ++i) {
    int status = 0;
    if (::waitpid(child, &status, WNOHANG | options) == child) return status;
    ::usleep(10000);
  }
  ::kill(child, SIGKILL);
  ::waitpid(child, nullptr, 0);
  return -1;
}

TEST(tty_mode, every_ending_signal_leaves_the_mode_as_it_was) {
  testing::pseudo_terminal pty(80, 25);
  termios before;
  ASSERT_EQ(::tcgetattr(pty.terminal, &before), 0);
  struct ending {
    int sig;
    const char* name;
  } cases[] = {
      {SIGTERM, "TERM"},   {SIGUSR1, "USR1"},     {SIGUSR2, "USR2"}, {SIGALRM, "ALRM"},
      {SIGPIPE, "PIPE"},   {SIGVTALRM, "VTALRM"}, {SIGPROF, "PROF"}, {SIGIO, "IO"},
      {SIGXCPU, "XCPU"},   {SIGXFSZ, "XFSZ"},     {SIGPWR, "PWR"},   {SIGABRT, "ABRT"},
      {SIGTRAP, "TRAP"},   {SIGSYS, "SYS"},       {SIGQUIT, "QUIT"},
#ifndef __SANITIZE_ADDRESS__  // the sanitizer reports these itself
      {SIGSEGV, "SEGV"},   {SIGBUS, "BUS"},       {SIGFPE, "FPE"},   {SIGILL, "ILL"},
#endif
      {SIGRTMIN, "RTMIN"}, {SIGRTMAX, "RTMAX"},
  };
  for (const ending& c : cases) {
    const pid_t child = ::fork();
    if (child == 0) {
      const rlimit no_core = {0, 0};
      ::setrlimit(RLIMIT_CORE, &no_core);
      if (!enter_raw_mode(pty.terminal, pty.terminal, key_table::xterm) || !raw(pty.terminal))
        ::_exit(1);
      ::raise(c.sig);
      ::_exit(2);
    }
    const int status = wait_status(child);
    EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == c.sig) << c.name << ": " << status;
    EXPECT_TRUE(same_mode(pty.terminal, before)) << c.name;
    EXPECT_EQ(sent_to(pty.controller), keys_on + put_back) << c.name;
    ASSERT_EQ(::tcsetattr(pty.terminal, TCSANOW, &before), 0);
  }
}

TEST(tty_mode, keys_asked_for_only_from_xterm_on_a_terminal) {
  testing::pseudo_terminal pty(80, 25);
  int not_a_terminal[2];
  ASSERT_EQ(::pipe(not_a_terminal), 0);
  struct keys_case {
    key_table keys;
    int key_fd;
    std::string sent;
  } cases[] = {
      {key_table::xterm, pty.terminal, keys_on + put_back},
      {key_table::linux_console, pty.terminal, "\x1b[0m"},
      {key_table::xterm, not_a_terminal[0], "\x1b[0m"},
  };
  for (const keys_case& c : cases) {
    const pid_t child = ::fork();
    if (child == 0) {
      if (!enter_raw_mode(pty.terminal, c.key_fd, c.keys)) ::_exit(1);
      restore_terminal();
      ::_exit(0);
    }
    const int status = wait_status(child);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
    EXPECT_EQ(sent_to(pty.controller), c.sent) << static_cast<int>(c.keys) << ' ' << c.key_fd;
  }
}

// Keys typed before raw mode are kept as they were typed: Enter, which the
// mode before made a line feed, and Ctrl-D, of which line editing kept a zero
// byte. Typed in raw mode, a line feed is Ctrl-J and a zero byte Ctrl-@.
TEST(tty_mode, keys_typed_ahead_are_kept_as_typed) {
  testing::pseudo_terminal pty(80, 25);
  ASSERT_EQ(::write(pty.controller, "a\rb\x04", 4), 4);
  // Line editing has them once it counts "a", its line feed and "b" (not Ctrl-D).
  int edited = 0;
  for (int i = 0; i < 500 && edited < 3; ++i) {
    ASSERT_EQ(::ioctl(pty.terminal, FIONREAD, &edited), 0);
    if (edited < 3) ::usleep(10000);
  }
  ASSERT_EQ(edited, 3);
  int raw_now[2];
  ASSERT_EQ(::pipe(raw_now), 0);
  const pid_t child = ::fork();
  if (child == 0) {
    if (!enter_raw_mode(pty.terminal, pty.terminal, key_table::linux_console)) ::_exit(1);
    if (::write(raw_now[1], "r", 1) != 1) ::_exit(1);
    key_reader keys;
    keys.fd = pty.terminal;
    std::vector<int> typed;
    for (int i = 0; i < 7; ++i)
      typed.push_back(next_key(keys));
    ::_exit(typed == std::vector<int>{'a', 13, 'b', 4, 10, 0, 3} ? 0 : 1);
  }
  ASSERT_TRUE(byte_from(raw_now[0]));
  ASSERT_EQ(::write(pty.controller, "\n\0", 2), 2);
  const int status = wait_status(child);
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
}

TEST(tty_mode, an_ignored_signal_stays_ignored) {
  testing::pseudo_terminal pty(80, 25);
  const pid_t child = ::fork();
  if (child == 0) {
    std::signal(SIGHUP, SIG_IGN);  // as nohup leaves it
    if (!enter_raw_mode(pty.terminal, pty.terminal, key_table::xterm)) ::_exit(1);
    ::raise(SIGHUP);
    ::_exit(raw(pty.terminal) ? 7 : 1);
  }
  const int status = wait_status(child);
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 7) << status;
}

// A child in a process group of its own, which its parent's session can
// stop, whose key reader waits on the terminal in raw mode. It writes "r" to
// drawn once it is about to wait and "d" for each redraw, and exits 0 when
// the key is "x" and it drew again once, in raw mode.
pid_t start_waiting_reader(const testing::pseudo_terminal& pty, int drawn) {
  const pid_t child = ::fork();
  if (child != 0) return child;
  ::setpgid(0, 0);
  if (!enter_raw_mode(pty.terminal, pty.terminal, key_table::xterm)) ::_exit(1);
  key_reader keys;
  keys.fd = pty.terminal;
  int redraws = 0;
  keys.redraw = [&] {
    ++redraws;
    if (!raw(pty.terminal) || ::write(drawn, "d", 1) != 1) ::_exit(1);
  };
  if (::write(drawn, "r", 1) != 1) ::_exit(1);
  const int key = next_key(keys);
  restore_terminal();
  ::_exit(key == 'x' && redraws == 1 ? 0 : 10 + redraws);
}

// A stop gives the terminal back, and continuing makes it raw again, draws
// once and still reads the next key.
TEST(tty_mode, a_stop_gives_the_terminal_back_and_continuing_takes_it_again) {
  testing::pseudo_terminal pty(80, 25);
  termios before;
  ASSERT_EQ(::tcgetattr(pty.terminal, &before), 0);
  int drawn[2];
  ASSERT_EQ(::pipe(drawn), 0);
  const pid_t child = start_waiting_reader(pty, drawn[1]);
  ASSERT_TRUE(byte_from(drawn[0]));
  ::usleep(50000);  // into the wait
  ASSERT_EQ(::kill(child, SIGTSTP), 0);
  int status = wait_status(child, WUNTRACED);
  ASSERT_TRUE(WIFSTOPPED(status)) << status;
  EXPECT_TRUE(same_mode(pty.terminal, before));
  EXPECT_EQ(sent_to(pty.controller), keys_on + put_back);
  ASSERT_EQ(::kill(child, SIGCONT), 0);
  EXPECT_TRUE(byte_from(drawn[0]));  // drawn again, in raw mode
  EXPECT_TRUE(raw(pty.terminal));
  EXPECT_EQ(sent_to(pty.controller), keys_on);
  ASSERT_EQ(::write(pty.controller, "x", 1), 1);
  status = wait_status(child);
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
  EXPECT_TRUE(same_mode(pty.terminal, before));
  EXPECT_EQ(sent_to(pty.controller), put_back);
}

// On the alternate screen: switched to it at the start, back to the caller's
// screen on a stop, to it again on continuing, and back at an ending signal.
TEST(tty_mode, the_alternate_screen_is_left_on_every_way_out) {
  testing::pseudo_terminal pty(80, 25);
  termios before;
  ASSERT_EQ(::tcgetattr(pty.terminal, &before), 0);
  const pid_t child = ::fork();
  if (child == 0) {
    ::setpgid(0, 0);
    use_alternate_screen();
    if (!enter_raw_mode(pty.terminal, pty.terminal, key_table::xterm)) ::_exit(1);
    key_reader keys;
    keys.fd = pty.terminal;
    next_key(keys);
    ::_exit(1);
  }
  const std::string enter = "\x1b[?1049h" + keys_on, leave = put_back + "\x1b[?1049l";
  ASSERT_TRUE(output_ends_with(pty.controller, enter));
  ::usleep(50000);  // into the wait
  ASSERT_EQ(::kill(child, SIGTSTP), 0);
  EXPECT_TRUE(output_ends_with(pty.controller, leave)) << "stopped";
  ASSERT_TRUE(WIFSTOPPED(wait_status(child, WUNTRACED)));
  ASSERT_EQ(::kill(child, SIGCONT), 0);
  EXPECT_TRUE(output_ends_with(pty.controller, enter)) << "continued";
  ASSERT_EQ(::kill(child, SIGTERM), 0);
  EXPECT_TRUE(output_ends_with(pty.controller, leave)) << "ended";
  const int status = wait_status(child);
  EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGTERM) << status;
  EXPECT_TRUE(same_mode(pty.terminal, before));
}

// The terminal resized during the key wait: the screen is drawn again, once,
// and the next key is still read.
TEST(tty_mode, a_resize_draws_the_screen_again) {
  testing::pseudo_terminal pty(80, 25);
  int drawn[2];
  ASSERT_EQ(::pipe(drawn), 0);
  const pid_t child = start_waiting_reader(pty, drawn[1]);
  ASSERT_TRUE(byte_from(drawn[0]));
  ::usleep(50000);  // into the wait
  const winsize smaller = {15, 50, 0, 0};
  ASSERT_EQ(::ioctl(pty.terminal, TIOCSWINSZ, &smaller), 0);
  ASSERT_EQ(::kill(child, SIGWINCH), 0);  // the terminal's own would go to its foreground
  EXPECT_TRUE(byte_from(drawn[0]));
  ASSERT_EQ(::write(pty.controller, "x", 1), 1);
  const int status = wait_status(child);
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
}

}  // namespace
}  // namespace nebhelp
