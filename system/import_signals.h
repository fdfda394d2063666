// An import or an index build ended by a signal leaves nothing behind: no
// temporary file, no filter running on.
#pragma once

#include <signal.h>

namespace nebhelp {

// Handles every signal that would end the program and is left at its
// default action: the temporary files of write_beside removed and the runs
// of run_process killed, then the signal ends the program as it would have.
// (SIGKILL cannot be handled: run_process sees to its runs even then.)
void clean_up_on_signals();

// Those signals, to hold off where their handler must not find a job half
// done.
sigset_t ending_signals();

}  // namespace nebhelp
