#include "hosts/line.h"

#include <algorithm>

#include "hosts/command_help.h"
#include "hosts/tty_mode.h"
#include "hosts/window.h"
#include "lookup/shell_line.h"
#include "lookup/topic.h"
#include "services/cp437.h"

namespace nebhelp {

terminal_start line_start_screen(std::string_view line, int cursor, int rows) {
  std::vector<unsigned char> codes;
  for (std::size_t i = 0; i < line.size();)
    codes.push_back(cp437_code(next_utf8(line, i)));
  const int width = std::max({topic_row_columns, static_cast<int>(codes.size()), cursor});
  screen row = blank_screen(width, 1, ' ', 0x07);
  for (std::size_t x = 0; x < codes.size(); ++x)
    row.cells[2 * x] = codes[x];
  row.cursor_x = cursor - 1;
  // A line longer than 80 characters, or a cursor past column 80, stands for
  // a wider screen, read through the same window as a wide tmux pane.
  const screen window = window_of(row, line_topic_limit);
  // As on a terminal that cannot be read back, the blank under the cursor
  // counts as the terminal's default background.
  return {part_of(window, 0, topic_row_columns, rows, 0x07), render_style{0}};
}

line_to_read read_of_line(std::string line, int cursor, line_kind kind,
                          const std::vector<help_set>& sets, match_rule rule) {
  if (kind == line_kind::shell_command) {
    std::string command = prompt_topic(line, cursor, {sets, rule});
    if (!command.empty()) return {std::move(command), 1};
  }
  return {std::move(line), cursor};
}

std::unique_ptr<host> open_line_host(std::string caller_line, int caller_cursor, line_kind kind,
                                     const std::vector<help_set>& sets, match_rule rule) {
  line_to_read read = read_of_line(std::move(caller_line), caller_cursor, kind, sets, rule);
  use_alternate_screen();
  return open_terminal_host([read = std::move(read)](int, int rows) {
    return line_start_screen(read.line, read.cursor, rows);
  });
}

}  // namespace nebhelp
