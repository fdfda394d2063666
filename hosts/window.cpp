/*
 * Cuts the window for the help out of a wider or narrower screen. read_back_start joins the
 * cursor's wrapped rows into one line, may swap in the shell's command line, and lets window_left
 * pick the column to cut from. The screen and that line are then cut at the same column, and the
 * line is laid over the cursor's row.
 */
#include "hosts/window.h"

#include <algorithm>

#include "hosts/prompt_line.h"
#include "lookup/topic.h"

namespace nebhelp {

int window_left(const screen& s, int topic) {
  if (s.columns <= topic_row_columns || s.cursor_y >= s.rows) return 0;
  int start = std::min(s.cursor_x, s.columns);
  while (start > 0 && start - 1 < s.columns &&
         capture_word_byte(s.character(start - 1, s.cursor_y)))
    --start;
  // The topic's last character, start + topic - 1, must lie within column 79.
  const bool fits = start + topic <= topic_row_columns - 1 && s.cursor_x < topic_row_columns;
  // In a row of 80 a topic of 19 fits from column 60 (60 + 19 = 79); from 61 it does not, and the
  // window starts at 61.
  return fits ? 0 : start;
}

screen part_of(const screen& s, int left, int columns, int rows, unsigned char attribute) {
  screen out = blank_screen(columns, rows, ' ', attribute);
  // Only the right and bottom edges of s are checked here, so left must not be negative.
  for (int y = 0; y < rows && y < s.rows; ++y)
    for (int x = 0; x < columns && left + x < s.columns; ++x) {
      const std::size_t from = s.index(left + x, y), to = out.index(x, y);
      out.cells[to] = s.cells[from];
      out.cells[to + 1] = s.cells[from + 1];
    }
  // A cursor right of the window stays on its last column: within a word the
  // capture then finds the same start.
  out.cursor_x = std::clamp(s.cursor_x - left, 0, columns - 1);
  out.cursor_y = std::clamp(s.cursor_y, 0, rows - 1);
  return out;
}

screen window_of(const screen& s, int topic) {
  return part_of(s, window_left(s, topic), topic_row_columns, s.rows, 0x07);
}

screen join_cursor_line(const screen& s, const std::vector<bool>& wraps) {
  const auto wrapped = [&](int y) {
    // The last row never counts as wrapped, nor does a row that wraps has no entry for, so joining
    // stays on the screen.
    return y >= 0 && y + 1 < s.rows && static_cast<std::size_t>(y) < wraps.size() && wraps[y];
  };
  int first = s.cursor_y, last = s.cursor_y;
  while (wrapped(first - 1))
    --first;
  while (wrapped(last))
    ++last;
  const int count = last - first + 1;
  screen out = blank_screen(s.columns * count, 1, ' ', 0x07);
  for (int k = 0; k < count; ++k)
    for (int x = 0; x < s.columns; ++x) {
      const std::size_t from = s.index(x, first + k), to = out.index(k * s.columns + x, 0);
      out.cells[to] = s.cells[from];
      out.cells[to + 1] = s.cells[from + 1];
    }
  // On 100 columns, a cursor at column 5 of the line's second row lands at 1 * 100 + 5 = 105.
  out.cursor_x = (s.cursor_y - first) * s.columns + s.cursor_x;
  out.cursor_y = 0;
  return out;
}

terminal_start read_back_start(const captured_cells& read, int columns, int rows,
                               const std::optional<prompt_lookup>& at_prompt) {
  const screen& cells = read.cells;
  if (cells.cursor_y < 0 || cells.cursor_y >= cells.rows || cells.cursor_y >= rows)
    return unknown_start(columns, rows);
  screen line = join_cursor_line(cells, read.wraps);
  // The cursor is on the command line where its line is the shell cursor's.
  const auto joined = [&](int from, int to) {
    // Rows 3 and 5 are one line only if rows 3 and 4 both wrap; for the same row the loop is empty
    // and the answer is true.
    for (int y = std::min(from, to); y < std::max(from, to); ++y)
      if (static_cast<std::size_t>(y) >= read.wraps.size() || !read.wraps[y]) return false;
    return true;
  };
  if (at_prompt && read.shell_row >= 0 && joined(read.shell_row, cells.cursor_y))
    line = at_command_line(line, *at_prompt);
  // The other rows as they are, in the same columns as the cursor's line.
  const int left = window_left(line);
  terminal_start start{part_of(cells, left, topic_row_columns, rows, 0x07), render_style{}};
  const screen row = part_of(line, left, topic_row_columns, 1, 0x07);
  std::copy(row.cells.begin(), row.cells.end(),
            start.start.cells.begin() +
                static_cast<std::ptrdiff_t>(start.start.index(0, cells.cursor_y)));
  // The cursor column cut from cells ignored the joining, so the line's own replaces it.
  start.start.cursor_x = row.cursor_x;
  // index counts bytes, two to a cell, so half of it is the cell's number. The background is bits
  // 4 to 6 of the attribute: 0x17 gives 1.
  const std::size_t under = cells.index(cells.cursor_x, cells.cursor_y);
  if (read.default_background[under / 2])
    start.style.default_background = (cells.cells[under + 1] >> 4) & 7;
  return start;
}

}  // namespace nebhelp
