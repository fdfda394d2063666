// The 80-column window onto real screens of any width: where it starts, and
// the topic that the capture then takes from it, which must be the word under
// the cursor and the rest of its row as the real screen shows them.
#include "hosts/window.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "test_support.h"

namespace nebhelp {
namespace {

// A one-row screen of the given width with text from column at (1-based)
// and the cursor in column cursor; blanks elsewhere.
screen row_screen(int columns, int at, const std::string& text, int cursor) {
  screen s = blank_screen(columns, 3, ' ', 0x07);
  for (std::size_t i = 0; i < text.size() && at - 1 + static_cast<int>(i) < columns; ++i)
    s.cells[s.index(at - 1 + static_cast<int>(i), 1)] = static_cast<unsigned char>(text[i]);
  s.cursor_x = cursor - 1;
  s.cursor_y = 1;
  return s;
}

const std::string call = "strcpy(d, s); then more words and text";  // 39 characters
const std::string longword(90, 'w');

TEST(window, starts_where_the_topic_fits_and_gives_the_screens_topic) {
  struct {
    const char* name;
    int columns, at;
    std::string text;
    int cursor;
    int left;           // the window's first column, 1-based
    std::string topic;  // what the capture takes from the window
  } cases[] = {
      {"80 wide, word at 10", 80, 10, call, 12, 1, call.substr(0, 30)},
      {"80 wide, word cut at column 80", 80, 75, "strcpy", 77, 1, "strcp"},
      {"80 wide, word starting in column 80", 80, 80, "s", 80, 1, ""},
      {"40 wide: blanks past the edge", 40, 30, "strcpy(d)", 31, 1,
       "strcpy(d)" + std::string(21, ' ')},
      {"24 wide, cursor in the last column", 24, 19, "strcpy", 24, 1,
       "strcpy" + std::string(24, ' ')},
      {"120 wide, word at 10", 120, 10, call, 10, 1, call.substr(0, 30)},
      {"120 wide, topic ends in column 79", 120, 50, call, 53, 1, call.substr(0, 30)},
      {"120 wide, topic would pass column 79", 120, 51, call, 51, 51, call.substr(0, 30)},
      {"120 wide, word at 82", 120, 82, call, 85, 82, call.substr(0, 30)},
      {"120 wide, word at 110, blanks past the edge", 120, 110, "strcpy(d)", 112, 110,
       "strcpy(d)" + std::string(21, ' ')},
      {"300 wide, word at 280", 300, 280, "strcpy x", 281, 280, "strcpy x" + std::string(22, ' ')},
      {"200 wide, cursor on the blank right of a word", 200, 150, "printf here", 156, 150,
       "printf here" + std::string(19, ' ')},
      {"200 wide, cursor on a blank after a blank", 200, 150, "printf", 158, 158,
       std::string(30, ' ')},
      {"120 wide, word from 40 with the cursor past 80", 120, 40, longword, 95, 40,
       longword.substr(0, 30)},
      {"200 wide, word longer than the window", 200, 20, longword + " x", 105, 20,
       longword.substr(0, 30)},
  };
  for (const auto& c : cases) {
    const screen s = row_screen(c.columns, c.at, c.text, c.cursor);
    EXPECT_EQ(window_left(s) + 1, c.left) << c.name;
    const screen w = window_of(s);
    EXPECT_EQ(w.columns, 80) << c.name;
    EXPECT_EQ(w.rows, s.rows) << c.name;
    EXPECT_EQ(testing::topic_of(w), c.topic) << c.name;
  }
}

// A word split at a screen's right edge, its row wrapping into the next: the
// line is read as one row, with the cursor on either half, at any width.
TEST(window, a_wrapped_line_is_read_as_one_row) {
  const std::string rest = "strcpy(d) and the rest";
  for (int columns : {40, 80, 120}) {
    screen s = blank_screen(columns, 4, ' ', 0x07);
    const auto put = [&](int x, int y, const std::string& text) {
      for (std::size_t i = 0; i < text.size(); ++i)
        s.cells[s.index(x + static_cast<int>(i), y)] = static_cast<unsigned char>(text[i]);
    };
    put(0, 0, std::string(columns, 'x'));  // a line of three rows
    put(0, 1, std::string(columns - 3, '-') + rest.substr(0, 3));
    put(0, 2, rest.substr(3));
    put(0, 3, "next line");
    const std::vector<bool> wraps = {true, true, false, false};
    const std::string topic = (rest + std::string(30, ' ')).substr(0, 30);
    for (const auto& [x, y] : {std::pair{columns - 2, 1}, std::pair{1, 2}}) {
      SCOPED_TRACE(::testing::Message() << columns << " wide, cursor at " << x << "," << y);
      s.cursor_x = x;
      s.cursor_y = y;
      const screen joined = join_cursor_line(s, wraps);
      EXPECT_EQ(joined.columns, 3 * columns);
      EXPECT_EQ(joined.rows, 1) << "the line alone, not every row as wide as it";
      EXPECT_EQ(joined.character(0, 0), 'x');
      EXPECT_EQ(testing::topic_of(window_of(joined)), topic);
      EXPECT_NE(testing::topic_of(window_of(s)), topic) << "unjoined, the word is cut";
    }
    s.cursor_y = 3;
    const screen alone = join_cursor_line(s, wraps);
    EXPECT_EQ(alone.columns, columns) << "a line of one row stays";
    EXPECT_EQ(alone.character(0, 0), 'n');
  }
}

TEST(window, an_80_column_screen_is_kept_as_it_is) {
  screen s = row_screen(80, 75, "strcpy", 77);
  s.cells[s.index(3, 0) + 1] = 0x1E;
  EXPECT_EQ(window_of(s), s);
}

TEST(window, part_of_pads_cuts_and_keeps_the_cursor_inside) {
  screen s = row_screen(4, 1, "abcd", 4);
  s.cells[s.index(1, 1) + 1] = 0x4E;
  const screen wide = part_of(s, 0, 6, 4, 0x17);
  EXPECT_EQ(wide.character(1, 1), 'b');
  EXPECT_EQ(wide.attribute(1, 1), 0x4E);
  EXPECT_EQ(wide.character(5, 1), ' ');
  EXPECT_EQ(wide.attribute(5, 1), 0x17);
  EXPECT_EQ(wide.attribute(0, 3), 0x17);
  EXPECT_EQ(wide.cursor_x, 3);
  EXPECT_EQ(wide.cursor_y, 1);
  const screen narrow = part_of(s, 1, 2, 2, 0x07);
  EXPECT_EQ(narrow.character(0, 1), 'b');
  EXPECT_EQ(narrow.character(1, 1), 'c');
  EXPECT_EQ(narrow.cursor_x, 1) << "the cursor was right of the columns taken";
  EXPECT_EQ(part_of(s, 0, 4, 1, 0x07).cursor_y, 0) << "the cursor was below the rows taken";
}

}  // namespace
}  // namespace nebhelp
