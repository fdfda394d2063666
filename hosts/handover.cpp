#include "hosts/handover.h"

#include <algorithm>
#include <charconv>

namespace nebhelp {

bool take_number(std::string_view& text, int max, int& value) {
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  if (error != std::errc() || end == text.data() || value < 0 || value > max) return false;
  text.remove_prefix(static_cast<std::size_t>(end - text.data()));
  return true;
}

bool take(std::string_view& text, std::string_view word) {
  if (!text.starts_with(word)) return false;
  text.remove_prefix(word.size());
  return true;
}

bool reported_cursor(int x, int y, int columns, int rows, int& cursor_x, int& cursor_y) {
  if (columns == 0 || rows == 0 || x == 0 || x > columns + 1 || y == 0 || y > rows) return false;
  cursor_x = std::min(x, columns) - 1;
  cursor_y = y - 1;
  return true;
}

}  // namespace nebhelp
