#include "system/import_signals.h"

#include "system/files.h"
#include "system/process.h"

namespace nebhelp {
namespace {

// The signals whose default action ends the program, other than SIGKILL,
// which cannot be handled, and SIGTRAP, which belongs to debuggers; and the
// real-time signals, from SIGRTMIN on.
constexpr int ending[] = {SIGHUP,  SIGINT,  SIGQUIT,   SIGILL,  SIGABRT, SIGBUS,  SIGFPE,
                          SIGUSR1, SIGSEGV, SIGUSR2,   SIGPIPE, SIGALRM, SIGTERM, SIGSTKFLT,
                          SIGXCPU, SIGXFSZ, SIGVTALRM, SIGPROF, SIGIO,   SIGPWR,  SIGSYS};

bool ends_the_program(int s) {
  for (const int e : ending)
    if (s == e) return true;
  return s >= SIGRTMIN && s <= SIGRTMAX;
}

// A fault of the program's own, which its instruction raises again once the
// handler returns.
bool is_fault(int s, const siginfo_t* info) {
  return (s == SIGSEGV || s == SIGBUS || s == SIGFPE || s == SIGILL) && info->si_code > 0;
}

void clean_up_and_end(int signal, siginfo_t* info, void*) {
  remove_temporary_files();
  kill_running_processes();
  // SA_RESETHAND has put back the default action, which the signal meets
  // once this handler returns: raised again, or the fault come again.
  if (!is_fault(signal, info)) ::raise(signal);
}

}  // namespace

void clean_up_on_signals() {
  for (int s = 1; s < NSIG; ++s) {
    struct sigaction action = {};
    // A handler already there (a sanitizer's, say) is kept, and so is an ignored signal.
    if (!ends_the_program(s) || ::sigaction(s, nullptr, &action) != 0 ||
        action.sa_handler != SIG_DFL)
      continue;
    action.sa_sigaction = clean_up_and_end;
    action.sa_flags = SA_SIGINFO | SA_RESETHAND | SA_ONSTACK;
    sigemptyset(&action.sa_mask);
    ::sigaction(s, &action, nullptr);
  }
}

sigset_t ending_signals() {
  sigset_t set;
  sigemptyset(&set);
  for (int s = 1; s < NSIG; ++s)
    if (ends_the_program(s)) sigaddset(&set, s);
  return set;
}

}  // namespace nebhelp
