#include "hosts/key_reader.h"

#include <poll.h>
#include <unistd.h>

#include <cerrno>

#include "services/host.h"
#include "system/clock.h"

namespace nebhelp {

int next_key(key_reader& r) {
  std::vector<int> decoded;
  while (r.keys.empty() && !r.ended) {
    decoded.clear();
    pollfd p = {r.fd, POLLIN, 0};
    const int ready = ::poll(&p, 1, key_wait_ms(r.decoder, monotonic_ms()));
    if (ready == 0) {
      settle_keys(r.decoder, decoded);
    } else if (ready > 0) {
      char bytes[64];
      const ssize_t n = ::read(r.fd, bytes, sizeof bytes);
      if (n > 0) {
        decode_keys(r.decoder, {bytes, static_cast<std::size_t>(n)}, monotonic_ms(), decoded);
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
