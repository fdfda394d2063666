// The key decoder on any bytes at any times: codes stay 0-255, a 0 is always
// followed by a scan code, and bytes that come together decode the same
// however they are cut into reads.
#include <cstdint>
#include <cstdlib>
#include <string_view>
#include <vector>

#include "hosts/key_decoder.h"

namespace {

void check(const std::vector<int>& keys) {
  for (std::size_t i = 0; i < keys.size(); ++i) {
    if (keys[i] < 0 || keys[i] > 255) std::abort();
    if (keys[i] == 0 && (i + 1 == keys.size() || keys[i + 1] == 0)) std::abort();
    if (keys[i] == 0) ++i;  // the scan code
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* bytes, std::size_t size) {
  // Byte pairs: a gap in milliseconds (0-255) and then a byte.
  nebhelp::key_decoder timed;
  std::vector<int> timed_keys;
  long long now = 0;
  std::string together;
  for (std::size_t i = 0; i + 1 < size; i += 2) {
    now += bytes[i];
    const int wait = nebhelp::key_wait_ms(timed, now);
    if (wait < -1 || wait > nebhelp::escape_timeout_ms) std::abort();
    nebhelp::decode_keys(timed, std::string_view(reinterpret_cast<const char*>(bytes + i + 1), 1),
                         now, timed_keys);
    together += static_cast<char>(bytes[i + 1]);
  }
  nebhelp::settle_keys(timed, timed_keys);
  check(timed_keys);

  // The same bytes all at one time, in one read and one byte a read.
  nebhelp::key_decoder whole, single;
  std::vector<int> whole_keys, single_keys;
  nebhelp::decode_keys(whole, together, 0, whole_keys);
  for (char c : together)
    nebhelp::decode_keys(single, std::string_view(&c, 1), 0, single_keys);
  nebhelp::settle_keys(whole, whole_keys);
  nebhelp::settle_keys(single, single_keys);
  check(whole_keys);
  if (whole_keys != single_keys) std::abort();
  return 0;
}
