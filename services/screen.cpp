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

}  // namespace nebhelp
