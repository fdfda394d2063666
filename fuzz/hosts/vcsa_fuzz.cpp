// The vcsa parser on any bytes: it accepts only what it can give back exactly.
#include <cstdint>
#include <cstdlib>
#include <string>

#include "hosts/vcsa.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* bytes, std::size_t size) {
  const std::string_view input(reinterpret_cast<const char*>(bytes), size);
  std::string error;
  const auto s = nebhelp::parse_vcsa(input, error);
  if (!s) {
    if (error.empty()) std::abort();
    return 0;
  }
  if (s->cursor_x >= s->columns || s->cursor_y >= s->rows) std::abort();
  if (nebhelp::format_vcsa(*s) != input) std::abort();
  return 0;
}
