// The program in the foreground of a window: the window's first process is
// the session's leader on a terminal that was started with the window's
// variables, and its terminal's foreground group names the program.
#include "system/foreground.h"

#include <signal.h>
#include <sys/ioctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <string>

#include "system/clock.h"
#include "test_support.h"

namespace nebhelp {
namespace {

// A process that runs sleep with the variable in its environment, as the
// leader of a session of its own on the terminal when `leads`.
pid_t start_sleep(const testing::pseudo_terminal& tty, const std::string& variable, bool leads) {
  const pid_t pid = ::fork();
  if (pid == 0) {
    if (leads && (::setsid() < 0 || ::ioctl(tty.terminal, TIOCSCTTY, 0) != 0)) ::_exit(1);
    char* const argv[] = {const_cast<char*>("sleep"), const_cast<char*>("30"), nullptr};
    char* const envp[] = {const_cast<char*>(variable.c_str()), nullptr};
    ::execve("/bin/sleep", argv, envp);
    ::_exit(127);
  }
  return pid;
}

void stop(pid_t pid) {
  ::kill(pid, SIGKILL);
  ::waitpid(pid, nullptr, 0);
}

TEST(foreground, finds_the_window_leading_its_session_and_its_program) {
  // A terminal is the controlling terminal of one session alone.
  testing::pseudo_terminal tty(80, 25), other_tty(80, 25);
  const std::string window = "NEBHELP_TEST_WINDOW=" + std::to_string(::getpid());
  const pid_t other = start_sleep(other_tty, window + "0", true);  // another window's number
  const pid_t led = start_sleep(tty, window, false);               // no session's leader
  const pid_t leader = start_sleep(tty, window, true);
  std::optional<int> found;
  // Each appears once it has run its exec.
  for (const long long end = monotonic_ms() + 5000; monotonic_ms() < end; ::usleep(10'000))
    if ((found = window_process({window})) && foreground_program(*found) == "sleep") break;
  EXPECT_EQ(found, leader);
  // Found among the children of the parent, as a window started beside us.
  const pid_t sibling = ::fork();
  if (sibling == 0) ::_exit(window_process({window}) == leader ? 0 : 1);
  int status = -1;
  ::waitpid(sibling, &status, 0);
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "from a process beside it";
  EXPECT_EQ(foreground_program(leader), "sleep");
  EXPECT_EQ(window_process({window, "NO_SUCH_VARIABLE=1"}), std::nullopt);
  for (const pid_t pid : {other, led, leader})
    stop(pid);
  EXPECT_EQ(window_process({window}), std::nullopt);
  EXPECT_EQ(foreground_program(leader), "");
}

TEST(foreground, knows_the_shells) {
  struct {
    const char* program;
    bool shell;
  } cases[] = {{"bash", true}, {"-zsh", true},  {"fish", true},     {"dash", true},
               {"nu", true},   {"vim", false},  {"bashful", false}, {"-", false},
               {"", false},    {"less", false}, {"--bash", false}};
  for (const auto& c : cases)
    EXPECT_EQ(is_shell(c.program), c.shell) << c.program;
}

}  // namespace
}  // namespace nebhelp
