/*
 * Reads blanks, indents and words off a line with bounds that hold for empty and blank lines too.
 */
#include "authoring/line_text.h"

#include <algorithm>

namespace nebhelp {
namespace {

constexpr std::string_view blanks = " \t";

}  // namespace

bool blank_line(std::string_view line) {
  return line.find_first_not_of(blanks) == std::string_view::npos;
}

// From column 3 a tab adds 8 - 3 % 8 = 5 and lands on 8; tab_width must not be zero.
std::size_t indent_of(std::string_view line, std::size_t tab_width) {
  std::size_t n = 0;
  for (const char c : line) {
    if (c == ' ')
      ++n;
    else if (c == '\t')
      n += tab_width - n % tab_width;
    else
      break;
  }
  return n;
}

std::string_view first_word(std::string_view line) {
  // Clamped to the size, since substr throws on npos, which a blank line gives.
  line = line.substr(std::min(line.find_first_not_of(blanks), line.size()));
  return line.substr(0, line.find_first_of(blanks));
}

std::string_view trimmed(std::string_view text) {
  const std::size_t start = text.find_first_not_of(blanks);
  if (start == std::string_view::npos) return {};
  return text.substr(start, text.find_last_not_of(blanks) - start + 1);
}

}  // namespace nebhelp
