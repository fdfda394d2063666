#include "system/process.h"

#include <fcntl.h>
#include <poll.h>
#include <sched.h>
#include <spawn.h>
#include <sys/mman.h>
#include <sys/prctl.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <csignal>
#include <cstdint>
#include <cstdio>
#include <cstdlib>

#include "system/pipe_reads.h"

extern char** environ;

namespace nebhelp {
namespace {

// The process groups under way, where a signal handler can find them. A run
// that finds no free slot still runs, untracked.
static_assert(std::atomic<pid_t>::is_always_lock_free);
std::atomic<pid_t> running[1024];

std::atomic<pid_t>* track(pid_t group) {
  for (std::atomic<pid_t>& slot : running) {
    pid_t free = 0;
    if (slot.compare_exchange_strong(free, group)) return &slot;
  }
  return nullptr;
}

std::vector<std::string> environment_with(const std::vector<std::string>& extra, bool only) {
  std::vector<std::string> out;
  for (char** e = only ? nullptr : environ; e && *e; ++e) {
    const std::string_view entry(*e);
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

// The read end of a pipe whose write end this process keeps, never writes
// and never passes on (it is closed on exec): it reaches its end only when
// the process has ended, however it ended. -1 when there is none.
int life_line() {
  static const int read_end = [] {
    int ends[2];
    return ::pipe2(ends, O_CLOEXEC) == 0 ? ends[0] : -1;
  }();
  return read_end;
}

// A guard's whole life: it leads the process group of a program's run and
// kills the group once the life line ends, so that nothing the program
// starts (groff's troff, for one) outlives us, even when we are killed with
// SIGKILL. A parent-death signal would not do: it reaches the child alone,
// and comes when the thread that started it ends.
//
// It shares our memory, as a thread would (CLONE_VM), which spares a fork of
// a large process, and so runs on its own stack and makes raw system calls
// only: none of them fails here, so errno, which lies in the state of the
// thread that started it, is never written, and no sanitizer code runs.
__attribute__((no_sanitize("address", "undefined"))) int guard(void* line) {
  const auto fd = static_cast<int>(reinterpret_cast<std::intptr_t>(line));
  const std::uint64_t all = ~std::uint64_t{0};
  ::syscall(SYS_rt_sigprocmask, SIG_SETMASK, &all, nullptr, sizeof all);
  ::syscall(SYS_setpgid, 0, 0);
  // It keeps no copy of our descriptors, above all of our pipes' write
  // ends, whose readers wait for them to close.
  if (fd != STDIN_FILENO) ::syscall(SYS_dup3, fd, STDIN_FILENO, 0);
  ::syscall(SYS_close_range, 1, ~0U, 0);
  char byte;
  while (::syscall(SYS_read, STDIN_FILENO, &byte, 1) > 0) {
  }
  ::syscall(SYS_kill, -::syscall(SYS_getpid), SIGKILL);
  return 0;
}

constexpr std::size_t guard_stack_size = 64 << 10;

// Starts a guard, in a new process group that it leads, on a stack of its
// own that is freed once it has ended; -1 when there can be none, as on a
// Linux before 5.9, which lacks close_range.
pid_t start_guard(void*& stack) {
  static const bool closes_ranges = ::syscall(SYS_close_range, ~0U, ~0U, 0) == 0;
  const int line = life_line();
  if (!closes_ranges || line < 0) return -1;
  stack = ::mmap(nullptr, guard_stack_size, PROT_READ | PROT_WRITE,
                 MAP_PRIVATE | MAP_ANONYMOUS | MAP_STACK, -1, 0);
  if (stack == MAP_FAILED) {
    stack = nullptr;
    return -1;
  }
  const pid_t pid = ::clone(guard, static_cast<char*>(stack) + guard_stack_size, CLONE_VM | SIGCHLD,
                            reinterpret_cast<void*>(static_cast<std::intptr_t>(line)));
  if (pid > 0) {
    ::setpgid(pid, pid);  // whichever of the two comes first
    return pid;
  }
  ::munmap(stack, guard_stack_size);
  stack = nullptr;
  return -1;
}

// Starts the program reading `input` (or /dev/null when -1), writing to
// `output` and its errors to `errors`, in the process group `group`, or in a new one that it leads
// for 0; -1 when it cannot start.
pid_t spawn(const process_request& request, pid_t group, int input, int output, int errors) {
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  if (input >= 0)
    posix_spawn_file_actions_adddup2(&actions, input, STDIN_FILENO);
  else
    posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
  posix_spawn_file_actions_adddup2(&actions, output, STDOUT_FILENO);
  posix_spawn_file_actions_adddup2(&actions, errors, STDERR_FILENO);
  posix_spawnattr_t attributes;
  posix_spawnattr_init(&attributes);
  // We may ignore SIGPIPE; the program should still end on a broken pipe.
  sigset_t defaults;
  sigemptyset(&defaults);
  sigaddset(&defaults, SIGPIPE);
  posix_spawnattr_setsigdefault(&attributes, &defaults);
  posix_spawnattr_setpgroup(&attributes, group);
  posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETPGROUP | POSIX_SPAWN_SETSIGDEF);
  std::vector<std::string> args = request.argv, environment = environment_with(
                                                    request.environment, request.only_environment);
  std::vector<char*> arg_ptrs = pointers(args), env_ptrs = pointers(environment);
  pid_t pid = -1;
  const int failed =
      ::posix_spawnp(&pid, arg_ptrs[0], &actions, &attributes, arg_ptrs.data(), env_ptrs.data());
  posix_spawnattr_destroy(&attributes);
  posix_spawn_file_actions_destroy(&actions);
  return failed ? -1 : pid;
}

// What a confined program's start needs, made ready beforehand, since its
// process shares our memory until it runs the program.
struct launch {
  const char* path;  // of the program, PATH searched
  char* const* argv;
  char* const* envp;
  int input, output, errors;  // -1 for /dev/null as input
  pid_t group;
  int ruleset;
  long error = 0;  // set where it cannot run the program
};

// Opens /dev/null onto fd; raw system calls, as in launch_confined.
__attribute__((no_sanitize("address", "undefined"))) void null_onto(int fd, int flags) {
  const long null = ::syscall(SYS_openat, AT_FDCWD, "/dev/null", flags | O_CLOEXEC);
  if (null >= 0 && null != fd) ::syscall(SYS_dup3, null, fd, 0);
}

// The start of a confined program in a process that shares our memory and
// whose parent waits until it runs the program (CLONE_VFORK): raw system
// calls only, as in the guard. The standard descriptors as spawn makes them,
// SIGPIPE at its default, no new privileges, then the Landlock domain.
__attribute__((no_sanitize("address", "undefined"))) int launch_confined(void* data) {
  auto* l = static_cast<launch*>(data);
  ::syscall(SYS_setpgid, 0, l->group);
  if (l->input >= 0)
    ::syscall(SYS_dup3, l->input, STDIN_FILENO, 0);
  else
    null_onto(STDIN_FILENO, O_RDONLY);
  ::syscall(SYS_dup3, l->output, STDOUT_FILENO, 0);
  ::syscall(SYS_dup3, l->errors, STDERR_FILENO, 0);
  struct {
    void* handler;
    unsigned long flags;
    void* restorer;
    std::uint64_t mask;
  } defaults{};  // the kernel's sigaction, SIG_DFL
  ::syscall(SYS_rt_sigaction, SIGPIPE, &defaults, nullptr, sizeof defaults.mask);
  long failed = ::syscall(SYS_prctl, PR_SET_NO_NEW_PRIVS, 1, 0, 0, 0);
  if (failed == 0) failed = ::syscall(SYS_landlock_restrict_self, l->ruleset, 0);
  if (failed == 0) failed = ::syscall(SYS_execve, l->path, l->argv, l->envp);
  l->error = failed ? failed : -1;
  ::syscall(SYS_exit, 127);
  return 127;
}

// spawn for a confined program under the ruleset: -1 when it cannot start.
pid_t spawn_confined(const process_request& request, int ruleset, pid_t group, int input,
                     int output, int errors) {
  const std::string path = request.argv.empty() ? "" : program_path(request.argv[0]);
  if (path.empty()) return -1;
  std::vector<std::string> args = request.argv, environment = environment_with(
                                                    request.environment, request.only_environment);
  std::vector<char*> arg_ptrs = pointers(args), env_ptrs = pointers(environment);
  launch l{path.c_str(), arg_ptrs.data(), env_ptrs.data(), input, output, errors, group, ruleset};
  void* stack = ::mmap(nullptr, guard_stack_size, PROT_READ | PROT_WRITE,
                       MAP_PRIVATE | MAP_ANONYMOUS | MAP_STACK, -1, 0);
  if (stack == MAP_FAILED) return -1;
  const pid_t pid = ::clone(launch_confined, static_cast<char*>(stack) + guard_stack_size,
                            CLONE_VM | CLONE_VFORK | SIGCHLD, &l);
  ::munmap(stack, guard_stack_size);
  if (pid > 0 && l.error != 0) {
    int status;
    while (::waitpid(pid, &status, 0) < 0 && errno == EINTR) {
    }
    return -1;
  }
  return pid;
}

struct child {
  pid_t pid = -1;
  pid_t guard = -1;  // the leader of its process group, if it has one
  void* guard_stack = nullptr;
  pid_t group = -1;  // the guard's, or else its own
  int pidfd = -1;    // readable once it has ended, so the wait needs no sleep
  std::atomic<pid_t>* slot = nullptr;
  int in = -1, out = -1, err = -1;  // our ends of its standard input, output and error
};

// Starts the program with pipes to it; pid -1 when it cannot start.
child start(const process_request& request) {
  child c;
  int to[2] = {-1, -1}, from[2], errors[2];
  if (::pipe2(from, O_CLOEXEC) != 0) return c;
  if (::pipe2(errors, O_CLOEXEC | O_NONBLOCK) != 0) {
    ::close(from[0]);
    ::close(from[1]);
    return c;
  }
  if (!request.input.empty() && ::pipe2(to, O_CLOEXEC) != 0) {
    for (const int fd : {from[0], from[1], errors[0], errors[1]})
      ::close(fd);
    return c;
  }
  // The program's end of its error pipe blocks like any standard error.
  ::fcntl(errors[1], F_SETFL, 0);
  c.guard = start_guard(c.guard_stack);
  if (c.guard > 0) c.slot = track(c.guard);
  const int ruleset = request.confined ? landlock_ruleset(*request.confined) : -1;
  const pid_t group = c.guard > 0 ? c.guard : 0;
  c.pid = ruleset >= 0 ? spawn_confined(request, ruleset, group, to[0], from[1], errors[1])
                       : spawn(request, group, to[0], from[1], errors[1]);
  if (ruleset >= 0) ::close(ruleset);
  c.group = c.guard > 0 ? c.guard : c.pid;
  if (c.guard <= 0 && c.pid > 0) c.slot = track(c.pid);
  if (to[0] >= 0) ::close(to[0]);
  ::close(from[1]);
  ::close(errors[1]);
  c.in = to[1];
  c.out = from[0];
  c.err = errors[0];
  if (c.in >= 0) ::fcntl(c.in, F_SETFL, O_NONBLOCK);
  if (c.pid > 0) {
    // glibc 2.36's <sys/pidfd.h> cannot be used from C++ (no extern "C").
    c.pidfd = static_cast<int>(::syscall(SYS_pidfd_open, c.pid, 0));
  }
  return c;
}

// The most of a program's standard error kept while it runs: enough for the
// last lines that a failure quotes, however much it writes.
constexpr std::size_t kept_errors = 4096;

// Reads what is ready on a program's error pipe into the end of `errors`;
// false once the pipe has ended.
bool keep_errors(int fd, std::string& errors) {
  for (;;) {
    const read_result got = read_ready(fd, errors);
    if (got != read_result::data) return got == read_result::not_ready;
    if (errors.size() > kept_errors) errors.erase(0, errors.size() - kept_errors);
  }
}

// Feeds the input and drains the output at once, so that neither side waits
// on a full pipe. Gives `exited` when the output has ended, as the program
// ends, or why it is to be stopped.
process_end exchange(child& c, const process_request& request, process_result& result) {
  std::string& output = result.output;
  std::size_t fed = 0;
  for (;;) {
    // A closed descriptor (-1) is skipped.
    pollfd fds[3] = {{c.out, POLLIN, 0}, {c.in, POLLOUT, 0}, {c.err, POLLIN, 0}};
    if (wait_ready(fds, 3, request.deadline_ms) <= 0) return process_end::past_deadline;
    if (fds[1].revents) {
      const ssize_t n = ::write(c.in, request.input.data() + fed, request.input.size() - fed);
      if (n > 0) fed += static_cast<std::size_t>(n);
      if ((n < 0 && errno != EAGAIN && errno != EINTR) || fed == request.input.size()) {
        ::close(c.in);  // all given, or it reads no more
        c.in = -1;
      }
    }
    if (fds[2].revents && !keep_errors(c.err, result.errors)) {
      ::close(c.err);
      c.err = -1;
    }
    if (fds[0].revents) {
      if (read_ready(c.out, output) != read_result::data) return process_end::exited;
      if (output.size() > request.output_limit) return process_end::too_much_output;
    }
  }
}

// Waits for the program to end, still draining its error pipe, which it may
// fill after closing its output; false at the deadline.
bool ended_by(child& c, long long deadline_ms, std::string& errors) {
  for (;;) {
    pollfd fds[2] = {{c.pidfd, POLLIN, 0}, {c.err, POLLIN, 0}};
    if (wait_ready(fds, 2, deadline_ms) <= 0) return false;
    if (fds[0].revents) return true;
    if (fds[1].revents && !keep_errors(c.err, errors)) {
      ::close(c.err);
      c.err = -1;
    }
  }
}

void wait_for(pid_t pid, int& status) {
  while (::waitpid(pid, &status, 0) < 0 && errno == EINTR) {
  }
}

// Waits for the program until the deadline, then kills its group, guard and
// all: anything it started that runs on, or all of it when it is to be
// stopped.
void reap(child& c, long long deadline_ms, process_result& result) {
  if (result.end == process_end::exited && !ended_by(c, deadline_ms, result.errors))
    result.end = process_end::past_deadline;
  ::kill(-c.group, SIGKILL);
  if (c.slot) c.slot->store(0);  // before the waits free its number for reuse
  int status = 0;
  if (c.pid > 0) wait_for(c.pid, status);
  if (c.guard > 0) {
    int guard_status = 0;
    wait_for(c.guard, guard_status);
    ::munmap(c.guard_stack, guard_stack_size);
  }
  if (result.end != process_end::exited) return;
  if (WIFEXITED(status))
    result.status = WEXITSTATUS(status);
  else
    result.end = process_end::signalled;
}

}  // namespace

process_result run_process(const process_request& request) {
  process_result result;
  if (request.argv.empty()) return result;
  child c = start(request);
  // Without a pidfd (before Linux 5.3) the wait could not keep the deadline.
  if (c.pid > 0 && c.pidfd >= 0) result.end = exchange(c, request, result);
  for (const int fd : {c.in, c.out})
    if (fd >= 0) ::close(fd);
  if (c.group > 0) reap(c, request.deadline_ms, result);
  // What it wrote to its standard error after its output ended.
  if (c.err >= 0) {
    keep_errors(c.err, result.errors);
    ::close(c.err);
  }
  if (c.pidfd >= 0) ::close(c.pidfd);
  return result;
}

std::string program_path(const std::string& argv0) {
  if (argv0.find('/') != std::string::npos) return argv0;
  const char* path = std::getenv("PATH");
  const std::string list = path && *path ? path : "/usr/bin:/bin";
  for (std::size_t at = 0; at <= list.size();) {
    const std::size_t end = std::min(list.find(':', at), list.size());
    const std::string dir = end == at ? "." : list.substr(at, end - at);
    const std::string file = dir + "/" + argv0;
    struct stat st;
    if (::stat(file.c_str(), &st) == 0 && S_ISREG(st.st_mode) && ::access(file.c_str(), X_OK) == 0)
      return file;
    at = end + 1;
  }
  return "";
}

void kill_running_processes() {
  for (std::atomic<pid_t>& slot : running)
    if (const pid_t group = slot.load(); group > 0) ::kill(-group, SIGKILL);
}

std::string error_tail(std::string_view errors) {
  constexpr std::size_t lines = 4, bytes = 512;
  std::vector<std::string_view> last;
  while (!errors.empty() && last.size() < lines) {
    const std::size_t cut = errors.find_last_of('\n');
    const std::string_view line = cut == std::string_view::npos ? errors : errors.substr(cut + 1);
    errors = errors.substr(0, cut == std::string_view::npos ? 0 : cut);
    if (line.find_first_not_of(" \t\r") != std::string_view::npos) last.insert(last.begin(), line);
  }
  std::string out;
  for (const std::string_view line : last) {
    if (!out.empty()) out += "; ";
    for (const char ch : line) {
      const auto c = static_cast<unsigned char>(ch);
      if (c == '\t') {
        out += ' ';
      } else if (c < 0x20 || c == 0x7F) {
        char hex[8];
        std::snprintf(hex, sizeof hex, "\\x%02X", c);
        out += hex;
      } else {
        out += ch;
      }
    }
  }
  if (out.size() <= bytes) return out;
  // The end says most; the cut falls between characters.
  std::size_t from = out.size() - bytes;
  while (from < out.size() && (static_cast<unsigned char>(out[from]) & 0xC0) == 0x80)
    ++from;
  return "..." + out.substr(from);
}

namespace {

// The tail of a failed program's errors, for its message.
std::string said(const std::string& errors) {
  const std::string tail = error_tail(errors);
  return tail.empty() ? "" : ": " + tail;
}

}  // namespace

std::string run_failure(const process_result& result, const std::string& program, int deadline_ms,
                        std::size_t output_limit) {
  switch (result.end) {
    case process_end::not_started:
      return program + " could not be started";
    case process_end::past_deadline:
      return program + " did not finish within " +
             (deadline_ms % 1000 == 0 ? std::to_string(deadline_ms / 1000) + " s"
                                      : std::to_string(deadline_ms) + " ms") +
             " and was stopped";
    case process_end::too_much_output:
      return program + " printed more than " + std::to_string(output_limit >> 20) + " MB";
    case process_end::signalled:
      return program + " failed (killed by a signal)" + said(result.errors);
    case process_end::exited:
      break;
  }
  return result.status == 0 ? ""
                            : program + " failed (status " + std::to_string(result.status) + ")" +
                                  said(result.errors);
}

}  // namespace nebhelp
