// The vcsa parser on any bytes: it accepts only what it can give back exactly,
// both by the header's size and by a terminal's, which may pass the header's 255.
#include <cstdint>
#include <cstdlib>
#include <string>

#include "hosts/vcsa.h"

namespace {

void check(const std::optional<nebhelp::screen>& s, const nebhelp::diagnostics& problems,
           std::string_view input) {
  if (!s) {
    if (problems.size() != 1 || problems[0].message.empty()) std::abort();
    return;
  }
  if (!problems.empty()) std::abort();
  if (s->cursor_x >= s->columns || s->cursor_y >= s->rows) std::abort();
  if (nebhelp::format_vcsa(*s) != input) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* bytes, std::size_t size) {
  const std::string_view input(reinterpret_cast<const char*>(bytes), size);
  nebhelp::diagnostics problems;
  check(nebhelp::parse_vcsa(input, "", problems), problems, input);
  // The size that the cells would fill with the header's rows: wider than
  // 255 columns when there are that many.
  const int rows = size >= 4 ? bytes[0] : 0;
  const int columns = rows > 0 ? static_cast<int>((size - 4) / 2 / rows) : 0;
  problems.clear();
  check(nebhelp::parse_vcsa(input, columns, rows, "", problems), problems, input);
  return 0;
}
