// The console model: control bytes, wrap and scroll, attributes, rectangles.
#include "services/console.h"

#include <gtest/gtest.h>

#include "services/memory_host.h"
#include "test_support.h"

namespace nebhelp {
namespace {

using testing::rows_of;

// One text written to a small screen, with the rows and cursor it must leave. Rows are given
// without their trailing blanks.
struct write_case {
  const char* name;
  const char* text;
  std::vector<std::string> rows;  // 4x3 screen, blank start, cursor at 1,1
  int column, row;                // cursor after, 1-based
};

// Case names, not bytes, in test listings.
void PrintTo(const write_case& c, std::ostream* os) {
  *os << c.name;
}

class write_text_cases : public ::testing::TestWithParam<write_case> {};

TEST_P(write_text_cases, leave_cells_and_cursor) {
  const write_case& c = GetParam();
  memory_host host(blank_screen(4, 3, ' ', 0x07), {});
  init_console(host);
  // The text goes in as an argument, not as the format, so its percent signs reach the screen as
  // they are.
  write_text("%s", c.text);
  EXPECT_EQ(rows_of(console_screen()), c.rows);
  EXPECT_EQ(cursor_column(), c.column);
  EXPECT_EQ(cursor_row(), c.row);
}

// Filling the last column moves the cursor on at once: after "ABCD" it is at column 1 of row 2, so
// the line feed goes on to row 3 and row 2 stays empty. In the same way the Z of "WXYZ" in the
// last cell scrolls the screen, which leaves the text on row 2 and the cursor at 1,3.
INSTANTIATE_TEST_SUITE_P(
    console, write_text_cases,
    ::testing::Values(write_case{"plain", "AB", {"AB", "", ""}, 3, 1},
                      write_case{"bell_moves_nothing", "A\aB", {"AB", "", ""}, 3, 1},
                      write_case{"backspace_erases_nothing", "AB\bC", {"AC", "", ""}, 3, 1},
                      write_case{"backspace_stops_at_column_1", "\bA", {"A", "", ""}, 2, 1},
                      write_case{"line_feed_keeps_column", "AB\nC", {"AB", "  C", ""}, 4, 2},
                      write_case{"carriage_return", "AB\rC", {"CB", "", ""}, 2, 1},
                      write_case{"tab_is_a_glyph", "\tA", {"\tA", "", ""}, 3, 1},
                      write_case{"last_column_wraps_at_once", "ABCD\nE", {"ABCD", "", "E"}, 2, 3},
                      write_case{
                          "line_feed_on_last_row_scrolls", "A\n\nB\nC", {"", " B", "  C"}, 4, 3},
                      write_case{"last_cell_scrolls_at_once", "\n\nWXYZ", {"", "WXYZ", ""}, 1, 3},
                      write_case{"percent_is_text", "100%s%%", {"100%", "s%%", ""}, 4, 2}),
    [](const auto& info) { return std::string(info.param.name); });

// The %s inside the argument comes out as text: what is inserted is not expanded a second time.
TEST(console, format_expands_only_s_and_percent) {
  memory_host host(blank_screen(20, 2, ' ', 0x07), {});
  init_console(host);
  write_text("%s|%%", "a%sb");
  EXPECT_EQ(rows_of(console_screen())[0], "a%sb|%");
}

TEST(console, attributes_follow_the_cell_under_the_cursor) {
  screen start = blank_screen(4, 2, ' ', 0x07);
  start.cursor_x = 2;
  // Screen coordinates count from 0 here, while cursor_column and cursor_row count from 1. The
  // byte after a cell's character is its attribute.
  start.cells[start.index(2, 0) + 1] = 0x9E;  // blinking yellow on blue
  memory_host host(start, {});
  init_console(host);
  EXPECT_EQ(current_attribute(), 0x1E);  // blink cleared
  clear_screen();
  EXPECT_EQ(console_screen().attribute(3, 1), 0x1E);
  EXPECT_EQ(cursor_column(), 1);
  // The background bits 0x10 of 0x1E stay and 0x8A adds the rest, which gives 0x9A. In 0xFB below,
  // the background bits 0x70 are dropped: 0x8B with 0x10 gives 0x9B.
  set_foreground(0x8A);  // blink and foreground from the colour, background kept
  EXPECT_EQ(current_attribute(), 0x9A);
  set_foreground(0xFB);
  EXPECT_EQ(current_attribute(), 0x9B);
  // From row 1 of 2, the first line feed only moves down and the second scrolls. The old bottom
  // row, still 0x1E from the clearing, becomes the top one.
  write_text("\n\n");  // the scrolled-in row takes the current attribute
  EXPECT_EQ(console_screen().attribute(0, 1), 0x9B);
  EXPECT_EQ(console_screen().attribute(0, 0), 0x1E);
  // Writing changes the model alone; the host is shown the screen when a key is awaited.
  EXPECT_EQ(host.presents, 0);
  EXPECT_EQ(read_key(), 26);
  EXPECT_EQ(host.presents, 1);
  EXPECT_EQ(host.shown, console_screen());
}

TEST(console, bell_reaches_the_host) {
  memory_host host(blank_screen(4, 2, ' ', 0x07), {});
  init_console(host);
  write_text("\a\a");
  EXPECT_EQ(host.bells, 2);
}

TEST(console, rectangles_not_wholly_on_the_screen_are_refused) {
  screen start = blank_screen(40, 25, 'x', 0x07);
  memory_host host(start, {});
  init_console(host);
  // Both corners count from 1 and belong to the rectangle, so 40,25 to 40,25 is one cell. The
  // refused ones pass an edge of the 40x25 screen or have their corners in the wrong order.
  struct {
    int left, top, right, bottom, result;
  } cases[] = {
      {1, 1, 80, 1, 0}, {1, 1, 40, 1, 1}, {0, 1, 40, 1, 0},    {1, 26, 40, 26, 0},
      {5, 1, 4, 1, 0},  {1, 3, 40, 2, 0}, {40, 25, 40, 25, 1},
  };
  for (const auto& c : cases) {
    unsigned char buffer[200] = {};
    EXPECT_EQ(read_screen_cells(c.left, c.top, c.right, c.bottom, buffer), c.result)
        << c.left << "," << c.top << "-" << c.right << "," << c.bottom;
    // A refused read leaves the buffer as it was, still zero.
    EXPECT_EQ(buffer[0], c.result ? 'x' : 0);
  }
  // Two columns by two rows at two bytes a cell, row by row, each character before its attribute;
  // 0x07 is written \a in the string below.
  unsigned char two_rows[4 * 2 * 2];
  ASSERT_EQ(read_screen_cells(3, 4, 4, 5, two_rows), 1);
  EXPECT_EQ(std::string(reinterpret_cast<char*>(two_rows), 8), "x\ax\ax\ax\a");
}

}  // namespace
}  // namespace nebhelp
