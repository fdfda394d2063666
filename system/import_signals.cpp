#include "system/import_signals.h"

#include <signal.h>

#include "system/files.h"
#include "system/process.h"

namespace nebhelp {
namespace {

void clean_up_and_end(int signal) {
  remove_temporary_files();
  kill_running_processes();
  ::raise(signal);  // SA_RESETHAND has put back the default action
}

}  // namespace

void clean_up_on_signals() {
  for (const int s : {SIGINT, SIGTERM, SIGHUP}) {
    struct sigaction action = {};
    if (::sigaction(s, nullptr, &action) != 0 || action.sa_handler == SIG_IGN) continue;
    action.sa_handler = clean_up_and_end;
    action.sa_flags = SA_RESETHAND;
    sigemptyset(&action.sa_mask);
    ::sigaction(s, &action, nullptr);
  }
}

}  // namespace nebhelp
