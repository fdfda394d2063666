// A program ended by a signal, whichever it is, leaves no temporary file and
// still ends by that signal; one that it ignores stays ignored.
#include "system/import_signals.h"

#include <gtest/gtest.h>
#include <sys/mman.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <cstring>
#include <filesystem>
#include <iterator>

#include "system/files.h"
#include "test_support.h"

namespace nebhelp {
namespace {

enum class ending { sent, fault, ignored };  // ignored before, as nohup leaves SIGHUP

bool left_at_default(int signal) {
  struct sigaction action = {};
  return ::sigaction(signal, nullptr, &action) == 0 && action.sa_handler == SIG_DFL;
}

TEST(clean_up_on_signals, a_signal_leaves_no_temporary_file) {
  struct row {
    int signal;
    ending how;
  };
  const row rows[] = {
      {SIGINT, ending::sent},       {SIGTERM, ending::sent},  {SIGHUP, ending::sent},
      {SIGQUIT, ending::sent},      {SIGUSR1, ending::sent},  {SIGALRM, ending::sent},
      {SIGPIPE, ending::sent},      {SIGXFSZ, ending::sent},  {SIGABRT, ending::sent},
      {SIGRTMIN + 1, ending::sent}, {SIGSEGV, ending::fault}, {SIGHUP, ending::ignored},
  };
  for (const row& r : rows) {
    SCOPED_TRACE(::strsignal(r.signal) + std::string(r.how == ending::ignored ? ", ignored" : ""));
    // A sanitizer's handler is left in place, and its signal untested here.
    if (r.how != ending::ignored && !left_at_default(r.signal)) continue;
    testing::scratch_dir dir;
    const pid_t child = ::fork();
    if (child == 0) {
      const rlimit no_core = {0, 0};
      ::setrlimit(RLIMIT_CORE, &no_core);
      if (r.how == ending::ignored) std::signal(r.signal, SIG_IGN);
      clean_up_on_signals();
      std::string temp;
      diagnostics problems;
      if (!write_beside("NEBHELP.TXT", std::string(1 << 20, 'x'), temp, problems)) ::_exit(3);
      if (r.how == ending::fault)
        *static_cast<volatile char*>(
            ::mmap(nullptr, 4096, PROT_NONE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0)) = 1;
      else
        ::raise(r.signal);
      ::_exit(0);
    }
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    const auto left = std::distance(std::filesystem::directory_iterator("."),
                                    std::filesystem::directory_iterator());
    if (r.how == ending::ignored) {
      EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
      EXPECT_EQ(left, 1);  // its temporary file, as it went on
    } else {
      EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == r.signal) << status;
      EXPECT_EQ(left, 0);
    }
  }
}

}  // namespace
}  // namespace nebhelp
