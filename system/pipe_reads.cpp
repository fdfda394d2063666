/*
 * Wraps poll and read so that EINTR never reaches the caller and a read's outcome becomes a
 * read_result.
 */
#include "system/pipe_reads.h"

#include <unistd.h>

#include <cerrno>

#include "system/clock.h"

namespace nebhelp {

int wait_ready(pollfd* fds, nfds_t count, long long deadline_ms) {
  for (;;) {
    // Worked out anew on each pass, so signals do not stretch the wait; a deadline already past
    // still polls once, without blocking.
    const long long left = deadline_ms - monotonic_ms();
    const int ready = ::poll(fds, count, left > 0 ? static_cast<int>(left) : 0);
    if (ready >= 0 || errno != EINTR) return ready;
  }
}

read_result read_ready(int fd, std::string& text) {
  char buffer[1 << 16];
  for (;;) {
    const ssize_t n = ::read(fd, buffer, sizeof buffer);
    if (n > 0) {
      text.append(buffer, static_cast<std::size_t>(n));
      return read_result::data;
    }
    if (n == 0) return read_result::ended;
    if (errno == EAGAIN) return read_result::not_ready;
    if (errno != EINTR) return read_result::failed;
  }
}

}  // namespace nebhelp
