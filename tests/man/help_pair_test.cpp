// A signal that ends an import leaves no temporary file of the help pair.
#include "man/import_signals.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <filesystem>
#include <set>

#include "system/files.h"
#include "test_support.h"

namespace nebhelp {
namespace {

using testing::scratch_dir;

// A sorted set, so that comparing does not depend on the order in which the directory is listed.
std::set<std::string> files_here() {
  std::set<std::string> names;
  for (const auto& item : std::filesystem::directory_iterator("."))
    names.insert(item.path().filename().string());
  return names;
}

TEST(clean_up_on_signals, a_signal_leaves_no_temporary_file) {
  struct row {
    int signal;
    bool ignored;  // before, as nohup leaves SIGHUP
  };
  for (const row r :
       {row{SIGINT, false}, row{SIGTERM, false}, row{SIGHUP, false}, row{SIGHUP, true}}) {
    SCOPED_TRACE(::strsignal(r.signal) + std::string(r.ignored ? ", ignored" : ""));
    scratch_dir dir;
    // The signal has to end a process, so a child takes it and the test reads how it ended. The
    // child leaves through _exit, which runs no destructors or exit handlers of the parent's that
    // it copied.
    const pid_t child = ::fork();
    if (child == 0) {
      if (r.ignored) std::signal(r.signal, SIG_IGN);
      clean_up_on_signals();
      std::string temp, error;
      // Status 3 fails both checks below, so a failed write cannot pass for a clean-up.
      if (!write_beside("NEBHELP.TXT", std::string(1 << 20, 'x'), temp, error)) ::_exit(3);
      ::raise(r.signal);
      ::_exit(0);
    }
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    if (r.ignored) {
      EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
      EXPECT_EQ(files_here().size(), 1u);  // its temporary file, as it went on
    } else {
      // The child must die of the signal itself; a handler that removed the file and then exited
      // normally would fail here.
      EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == r.signal);
      EXPECT_EQ(files_here(), std::set<std::string>{});
    }
  }
}

}  // namespace
}  // namespace nebhelp
