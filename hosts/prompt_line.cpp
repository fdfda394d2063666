/*
 * Finds where a shell command starts on the cursor's row and rewrites that row to hold just the
 * topic looked up for it. command_column scans for prompt marks, at_command_line hands the text
 * after them to prompt_topic and writes the answer into a copy of the screen. When either step
 * finds nothing, the screen comes back unchanged.
 */
#include "hosts/prompt_line.h"

#include <algorithm>
#include <string>

#include "hosts/window.h"
#include "lookup/topic.h"
#include "services/cp437.h"

namespace nebhelp {
namespace {

// Which mark, if any, ends at column x of row y: its character stands in x
// and a blank in x + 1.
char mark_at(const screen& s, int x, int y) {
  if (x + 1 >= s.columns || s.character(x + 1, y) != ' ') return 0;
  const unsigned char c = s.character(x, y);
  if (c == cp437_unknown) return '>';  // the PC lacks "❯"
  return c == '$' || c == '#' || c == '%' || c == '>' ? static_cast<char>(c) : 0;
}

}  // namespace

std::optional<int> command_column(const screen& s) {
  const int y = s.cursor_y;
  if (y < 0 || y >= s.rows) return std::nullopt;
  int word = std::clamp(s.cursor_x, 0, s.columns);
  while (word > 0 && word - 1 < s.columns && capture_word_byte(s.character(word - 1, y)))
    --word;
  std::optional<int> start;
  // Mark and blank must both lie left of the word, so start never passes the cursor.
  for (int x = 0; x + 1 < word; ++x) {
    const char mark = mark_at(s, x, y);
    const bool prompt_only = mark == '$' || mark == '%' || s.character(x, y) == cp437_unknown;
    // With the cursor on "out" in "> $ ls > out", start goes from 2 to 4, and the last ">" leaves
    // it.
    if (mark && (!start || prompt_only)) start = x + 2;
  }
  return start;
}

screen at_command_line(const screen& s, const prompt_lookup& lookup) {
  const auto start = command_column(s);
  if (!start) return s;
  const int y = s.cursor_y;
  int end = s.columns;
  while (end > *start && s.character(end - 1, y) == ' ')
    --end;
  std::string line;
  for (int x = *start; x < end; ++x)
    append_glyph(line, s.character(x, y));
  // Counted from 1; past the line's end when the cursor stands in the trimmed blanks.
  const std::string topic = prompt_topic(line, s.cursor_x - *start + 1, lookup);
  if (topic.empty()) return s;
  std::string codes;
  for (std::size_t i = 0; i < topic.size();)
    codes += static_cast<char>(cp437_code(next_utf8(topic, i)));
  // A cursor past the last column has no cell of its own.
  const unsigned char attribute = s.attribute(std::min(s.cursor_x, s.columns - 1), y);
  // Widened when the topic outgrows the row, so none of it is cut.
  screen out = part_of(s, 0, std::max(s.columns, static_cast<int>(codes.size())), s.rows, 0x07);
  for (int x = 0; x < out.columns; ++x) {
    const std::size_t cell = out.index(x, y);
    out.cells[cell] =
        x < static_cast<int>(codes.size()) ? static_cast<unsigned char>(codes[x]) : ' ';
    out.cells[cell + 1] = attribute;
  }
  out.cursor_x = 0;
  out.cursor_y = y;
  return out;
}

}  // namespace nebhelp
