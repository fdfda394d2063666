/*
 * Fills a screen from UTF-8 text and turns one back into text, one cell a character, without
 * wrapping long lines.
 */
#include "preview/text_screen.h"

#include "services/cp437.h"

namespace nebhelp {

screen screen_from_text(std::string_view text, int columns, int rows, int cursor_x, int cursor_y) {
  screen s = blank_screen(columns, rows, ' ', 0x07);
  s.cursor_x = cursor_x;
  s.cursor_y = cursor_y;
  int x = 0, y = 0;
  for (std::size_t i = 0; i < text.size() && y < rows;) {
    const char32_t c = next_utf8(text, i);
    if (c == '\n') {
      x = 0;
      ++y;
    } else if (c != '\r' && x < columns) {
      // The index is that of the cell's character byte, so the attribute 0x07 stays; characters
      // past the last column are dropped until the next line feed.
      s.cells[s.index(x++, y)] = cp437_code(c);
    }
  }
  return s;
}

std::string screen_as_text(const screen& s) {
  std::string out;
  for (int y = 0; y < s.rows; ++y) {
    int end = s.columns;
    while (end > 0 && (s.character(end - 1, y) == ' ' || s.character(end - 1, y) == 0))
      --end;
    for (int x = 0; x < end; ++x)
      append_glyph(out, s.character(x, y));
    out += '\n';
  }
  return out;
}

}  // namespace nebhelp
