// An import stopped by SIGINT, SIGTERM or SIGHUP leaves nothing behind: no
// temporary file, no filter running on.
#pragma once

namespace nebhelp {

// Handles each of those signals that is not ignored: the temporary files of
// write_beside removed and the runs of run_process killed, then the signal
// ends the program as it would have.
void clean_up_on_signals();

}  // namespace nebhelp
