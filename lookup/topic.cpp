#include "lookup/topic.h"

#include <cstring>

#include "services/console.h"

namespace nebhelp {

char topic[line_topic_limit + 1];

namespace {

constexpr int row_cells = topic_row_columns;
unsigned char row[2 * row_cells];

bool printable(unsigned char c) {
  return c >= 0x20 && c <= 0x7E;
}

}  // namespace

std::int16_t capture_topic(int limit) {
  const int x = cursor_column();
  const int y = cursor_row();
  // A refused read leaves the row all zero bytes, as at program start.
  std::memset(row, 0, sizeof row);
  read_screen_cells(1, y, row_cells, y, row);
  int p = x - 1;
  // Cells right of column 80 are not in the row and hold no word character.
  while (p > 0 && p - 1 < row_cells && capture_word_byte(row[2 * (p - 1)]))
    --p;
  int n = 0;
  // Column 80 is never copied.
  while (n < limit && p < row_cells - 1 && printable(row[2 * p]))
    topic[n++] = static_cast<char>(row[2 * p++]);
  topic[n] = '\0';
  return static_cast<std::int16_t>(n);
}

}  // namespace nebhelp
