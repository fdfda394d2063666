/*
 * Fills a new screen with one cell value, and picks a starting attribute from the cell under the
 * cursor.
 */
#include "services/screen.h"

namespace nebhelp {

screen blank_screen(int columns, int rows, unsigned char character, unsigned char attribute) {
  screen s;
  s.columns = columns;
  s.rows = rows;
  s.cells.resize(2 * static_cast<std::size_t>(columns) * rows);
  for (std::size_t i = 0; i < s.cells.size(); i += 2) {
    s.cells[i] = character;
    s.cells[i + 1] = attribute;
  }
  return s;
}

unsigned char start_attribute(const screen& s) {
  // The size check keeps the read inside cells when they hold fewer bytes than columns and rows
  // call for.
  const bool on_screen = s.cursor_x >= 0 && s.cursor_x < s.columns && s.cursor_y >= 0 &&
                         s.cursor_y < s.rows &&
                         s.cells.size() >= 2 * static_cast<std::size_t>(s.columns) * s.rows;
  return on_screen ? s.attribute(s.cursor_x, s.cursor_y) & 0x7F : 0x07;
}

}  // namespace nebhelp
