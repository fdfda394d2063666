#include "hosts/key_reader.h"

#include <poll.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>

#include "hosts/tty_mode.h"
#include "services/host.h"
#include "system/clock.h"

namespace nebhelp {
namespace {

// Waits for input on fd for up to ms (-1: no limit), letting SIGCONT and
// SIGWINCH in only while waiting, so that one coming just before the wait
// still ends it and the screen is drawn again.
int wait_for_input(key_reader& r, int ms) {
  sigset_t redraw_signals, outside;
  sigemptyset(&redraw_signals);
  sigaddset(&redraw_signals, SIGCONT);
  sigaddset(&redraw_signals, SIGWINCH);
  ::sigprocmask(SIG_BLOCK, &redraw_signals, &outside);
  if (test_and_clear_redraw() && r.redraw) r.redraw();
  sigset_t during = outside;
  sigdelset(&during, SIGCONT);
  sigdelset(&during, SIGWINCH);
  const timespec limit = {ms / 1000, (ms % 1000) * 1000000L};
  pollfd p = {r.fd, POLLIN, 0};
  const int ready = ::ppoll(&p, 1, ms < 0 ? nullptr : &limit, &during);
  const int wait_errno = errno;
  ::sigprocmask(SIG_SETMASK, &outside, nullptr);
  errno = wait_errno;
  return ready;
}

}  // namespace

int next_key(key_reader& r) {
  std::vector<int> decoded;
  while (r.keys.empty() && !r.ended) {
    decoded.clear();
    const int ready = wait_for_input(r, key_wait_ms(r.decoder, monotonic_ms()));
    if (ready == 0) {
      settle_keys(r.decoder, decoded);
    } else if (ready > 0) {
      // One byte a read: the keys typed after the run's last one stay for
      // the program after it.
      char byte;
      const ssize_t n = ::read(r.fd, &byte, 1);
      if (n > 0) {
        byte = as_typed(byte);
        decode_keys(r.decoder, {&byte, 1}, monotonic_ms(), decoded);
      } else if (n == 0 || errno != EINTR) {
        settle_keys(r.decoder, decoded);
        r.ended = true;  // end of input, or the terminal went away
      }
    } else if (errno != EINTR) {
      r.ended = true;
    }
    r.keys.insert(r.keys.end(), decoded.begin(), decoded.end());
  }
  if (r.keys.empty()) return end_of_keys;
  const int key = r.keys.front();
  r.keys.pop_front();
  return key;
}

}  // namespace nebhelp
