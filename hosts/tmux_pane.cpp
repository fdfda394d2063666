#include "hosts/tmux_pane.h"

#include <algorithm>
#include <charconv>
#include <vector>

#include "hosts/handover.h"

namespace nebhelp {
namespace {

// Parses a whole field as a number from 0 to max; none for anything else.
std::optional<int> number(std::string_view field, int max) {
  int value = 0;
  const auto [end, error] = std::from_chars(field.data(), field.data() + field.size(), value);
  if (error != std::errc() || end != field.data() + field.size() || field.empty() || value < 0 ||
      value > max)
    return std::nullopt;
  return value;
}

}  // namespace

std::optional<pane_view> parse_pane_view(std::string_view answer) {
  if (answer.empty() || answer.back() != '\n') return std::nullopt;
  answer.remove_suffix(1);
  std::vector<std::string_view> fields;
  for (std::size_t start = 0;;) {
    const std::size_t comma = answer.find(',', start);
    fields.push_back(answer.substr(start, comma - start));
    if (comma == std::string_view::npos) break;
    start = comma + 1;
  }
  if (fields.size() != 9 || fields[0].size() < 2 || fields[0][0] != '%' ||
      !number(fields[0].substr(1), 1 << 30))
    return std::nullopt;
  const auto columns = number(fields[1], largest_window_side),
             rows = number(fields[2], largest_window_side);
  if (!columns || !rows || *columns == 0 || *rows == 0) return std::nullopt;
  const auto in_mode = number(fields[5], 1);
  if (!in_mode) return std::nullopt;
  // In copy mode the user's cursor is the copy-mode cursor, over the view scrolled back.
  const bool copy_mode = *in_mode == 1 && !fields[6].empty();
  // Once output has filled a row, tmux reports the cursor one past the last
  // column until the next character wraps; it draws it in the last column.
  const auto x = number(fields[copy_mode ? 6 : 3], copy_mode ? *columns - 1 : *columns);
  const auto y = number(fields[copy_mode ? 7 : 4], *rows - 1);
  const auto scroll = copy_mode ? number(fields[8], 1 << 30) : std::optional<int>(0);
  if (!x || !y || !scroll) return std::nullopt;
  const auto own_y = copy_mode ? number(fields[4], *rows - 1) : y;
  if (!own_y) return std::nullopt;
  return pane_view{std::string(fields[0]), *columns, *rows, std::min(*x, *columns - 1), *y, *scroll,
                   *own_y + *scroll};
}

}  // namespace nebhelp
