/*
 * Runs one child process with its standard input and output on pipes, and gathers what it writes
 * in a filter_result. The strings are copied first, because posix_spawnp takes pointers to
 * writable characters. One poll loop then writes and reads by turns until the child's output ends,
 * and only after that is the child waited for.
 */
#include "man/filter.h"

#include <fcntl.h>
#include <poll.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

extern char** environ;

namespace nebhelp {
namespace {

std::vector<std::string> environment_with(const std::vector<std::string>& extra) {
  std::vector<std::string> out;
  for (char** e = environ; *e; ++e) {
    const std::string_view entry(*e);
    // The name keeps its equals sign, so that an extra "PATH=/bin" replaces "PATH=/usr/bin" but
    // leaves "PA=1" alone.
    const std::string_view name = entry.substr(0, entry.find('=') + 1);
    bool replaced = false;
    for (const std::string& x : extra)
      replaced = replaced || x.starts_with(name);
    if (!replaced) out.emplace_back(entry);
  }
  out.insert(out.end(), extra.begin(), extra.end());
  return out;
}

std::vector<char*> pointers(std::vector<std::string>& strings) {
  std::vector<char*> out;
  for (std::string& s : strings)
    out.push_back(s.data());
  out.push_back(nullptr);
  return out;
}

}  // namespace

filter_result run_filter(const std::vector<std::string>& argv, const std::vector<std::string>& env,
                         std::string_view input) {
  filter_result result;
  int to_child[2], from_child[2];
  // Close-on-exec leaves the child only the copies that dup2 makes. If it inherited the write end
  // of its own input, it would never see that input end.
  if (::pipe2(to_child, O_CLOEXEC) != 0) return result;
  if (::pipe2(from_child, O_CLOEXEC) != 0) {
    ::close(to_child[0]);
    ::close(to_child[1]);
    return result;
  }
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_adddup2(&actions, to_child[0], STDIN_FILENO);
  posix_spawn_file_actions_adddup2(&actions, from_child[1], STDOUT_FILENO);
  posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
  std::vector<std::string> args = argv, environment = environment_with(env);
  std::vector<char*> arg_ptrs = pointers(args), env_ptrs = pointers(environment);
  pid_t pid = -1;
  const int spawned =
      posix_spawnp(&pid, args[0].c_str(), &actions, nullptr, arg_ptrs.data(), env_ptrs.data());
  posix_spawn_file_actions_destroy(&actions);
  ::close(to_child[0]);
  ::close(from_child[1]);
  int in = to_child[1];
  const int out = from_child[0];
  if (spawned != 0) {
    ::close(in);
    ::close(out);
    return result;
  }
  result.started = true;
  // With nothing to feed, closing at once gives the child its end of file. Otherwise writes must
  // not block: POLLOUT promises some room, not room for all the rest, and a blocked write would
  // stop the draining.
  if (input.empty()) {
    ::close(in);
    in = -1;
  } else {
    ::fcntl(in, F_SETFL, O_NONBLOCK);
  }

  // Feed and drain at once, so neither side waits on a full pipe.
  std::size_t fed = 0;
  char buffer[1 << 16];
  bool open = true;
  while (open) {
    pollfd fds[2] = {{out, POLLIN, 0}, {in, POLLOUT, 0}};
    if (::poll(fds, in >= 0 ? 2 : 1, -1) < 0) {
      if (errno == EINTR) continue;
      break;
    }
    if (in >= 0 && fds[1].revents) {
      const ssize_t n = ::write(in, input.data() + fed, input.size() - fed);
      if (n > 0) fed += static_cast<std::size_t>(n);
      // With SIGPIPE ignored, a child that stops reading early makes the write fail, which ends
      // the feeding but not the reading of its output.
      if ((n < 0 && errno != EAGAIN && errno != EINTR) || fed == input.size()) {
        ::close(in);
        in = -1;
      }
    }
    if (fds[0].revents) {
      const ssize_t n = ::read(out, buffer, sizeof buffer);
      if (n > 0)
        result.output.append(buffer, static_cast<std::size_t>(n));
      else if (n == 0 || errno != EINTR)
        open = false;
    }
  }
  if (in >= 0) ::close(in);
  ::close(out);
  int status = 0;
  while (::waitpid(pid, &status, 0) < 0 && errno == EINTR) {
  }
  result.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  return result;
}

}  // namespace nebhelp
