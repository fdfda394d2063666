// Waiting on pipes by a deadline and reading what they hold, for the
// programs run here and the hosts' hand-overs alike: a wait or a read that a
// signal cuts short is made again.
#pragma once

#include <poll.h>

#include <string>

namespace nebhelp {

// Waits until one of fds is ready, as poll(2) does, or the deadline (on
// monotonic_ms()) has come: poll's count of ready ones, 0 at the deadline,
// -1 when the wait fails.
int wait_ready(pollfd* fds, nfds_t count, long long deadline_ms);

enum class read_result {
  data,       // appended
  not_ready,  // nothing yet on a descriptor that does not block
  ended,      // the writer's end is closed and all read
  failed,
};

// One read of fd, appended to text.
read_result read_ready(int fd, std::string& text);

}  // namespace nebhelp
