#include "system/process.h"

#include <fcntl.h>
#include <poll.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>

#include "system/clock.h"

extern char** environ;

namespace nebhelp {
namespace {

constexpr std::size_t max_output = 1 << 20;

int left_ms(long long deadline_ms) {
  const long long left = deadline_ms - monotonic_ms();
  return left > 0 ? static_cast<int>(left) : 0;
}

// Reads the pipe to its end; false at the deadline or past max_output.
bool read_all(int fd, std::string& out, long long deadline_ms) {
  char buffer[4096];
  for (;;) {
    pollfd p = {fd, POLLIN, 0};
    const int ready = ::poll(&p, 1, left_ms(deadline_ms));
    if (ready == 0) return false;
    if (ready < 0) {
      if (errno == EINTR) continue;
      return false;
    }
    const ssize_t n = ::read(fd, buffer, sizeof buffer);
    if (n == 0) return true;
    if (n < 0) {
      if (errno == EINTR) continue;
      return false;
    }
    out.append(buffer, static_cast<std::size_t>(n));
    if (out.size() > max_output) return false;
  }
}

constexpr int still_running = -2;

// The child's exit status; -1 when it died of a signal or cannot be waited
// for, still_running when it has not ended by the deadline.
int wait_for(pid_t pid, long long deadline_ms) {
  for (;;) {
    int status = 0;
    const pid_t done = ::waitpid(pid, &status, WNOHANG);
    if (done == pid) return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    if (done < 0 && errno != EINTR) return -1;
    if (left_ms(deadline_ms) == 0) return still_running;
    const timespec pause = {0, 1000000};
    ::nanosleep(&pause, nullptr);
  }
}

}  // namespace

std::optional<std::string> run_command(const std::vector<std::string>& argv,
                                       long long deadline_ms) {
  if (argv.empty()) return std::nullopt;
  int out[2];
  if (::pipe2(out, O_CLOEXEC) != 0) return std::nullopt;
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
  posix_spawn_file_actions_adddup2(&actions, out[1], STDOUT_FILENO);
  posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
  std::vector<char*> args;
  for (const std::string& a : argv)
    args.push_back(const_cast<char*>(a.c_str()));
  args.push_back(nullptr);
  pid_t pid = -1;
  const int spawned = ::posix_spawnp(&pid, args[0], &actions, nullptr, args.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  ::close(out[1]);
  if (spawned != 0) {
    ::close(out[0]);
    return std::nullopt;
  }
  std::string text;
  const bool complete = read_all(out[0], text, deadline_ms);
  ::close(out[0]);
  const int status = complete ? wait_for(pid, deadline_ms) : still_running;
  if (status == still_running) {
    ::kill(pid, SIGKILL);
    ::waitpid(pid, nullptr, 0);
  }
  if (status != 0) return std::nullopt;
  return text;
}

}  // namespace nebhelp
