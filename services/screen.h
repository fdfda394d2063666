// A PC text screen as data: its size, cursor and cells.
#pragma once

#include <cstddef>
#include <vector>

namespace nebhelp {

// A PC text screen: cells of character code then attribute, row by row.
struct screen {
  int columns = 0;
  int rows = 0;
  int cursor_x = 0;  // 0-based
  int cursor_y = 0;  // 0-based
  std::vector<unsigned char> cells;

  std::size_t index(int x, int y) const { return 2 * (static_cast<std::size_t>(y) * columns + x); }
  unsigned char character(int x, int y) const { return cells[index(x, y)]; }
  unsigned char attribute(int x, int y) const { return cells[index(x, y) + 1]; }
  bool operator==(const screen&) const = default;
};

// A screen of the given size whose cells all hold `character` in `attribute`.
screen blank_screen(int columns, int rows, unsigned char character, unsigned char attribute);

// The attribute of the cell under the cursor without its blink bit, which the
// console takes as its own at start and clears the screen in; 0x07 when the
// cursor is off the screen.
unsigned char start_attribute(const screen& s);

}  // namespace nebhelp
