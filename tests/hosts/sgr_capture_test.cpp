// The capture parser on panes that tmux captured and on the forms of SGR,
// widths and wraps that tmux and kitty write.
#include "hosts/sgr_capture.h"

#include <gtest/gtest.h>

#include "test_support.h"

namespace nebhelp {
namespace {

using testing::screen_row;

const std::string tmux_fixtures = std::string(NEBHELP_SOURCE_DIR) + "/tests/fixtures/tmux/";

struct cell_case {
  int x, y;
  unsigned char character, attribute;
  bool default_background;
};

// A pane with 16, 256 and RGB colours, bold, reverse, blink, a bright
// background, wide characters and PC glyphs, as tmux 3.3a captured it.
TEST(sgr_capture, colours_and_glyphs_of_a_real_pane) {
  const captured_cells got =
      parse_sgr_capture(testing::read_file(tmux_fixtures + "colours.capture"), 80, 6);
  const cell_case cells[] = {
      {0, 0, 'r', 0x04, true},    // red
      {4, 0, 'b', 0x0A, true},    // bold green shows bright
      {15, 0, 'o', 0x17, false},  // on blue
      {23, 0, '2', 0x06, true},   // 256-colour orange: brown
      {27, 0, 'r', 0x02, true},   // RGB green
      {30, 0, 'o', 0x42, false},  // RGB red background
      {0, 1, 'r', 0x70, false},   // reversed defaults
      {9, 1, 'b', 0x87, true},    // blink
      {15, 1, 'b', 0x67, false},  // bright yellow background loses its brightness
      {25, 1, 0xFE, 0x07, true},  // a wide character the PC lacks, in two cells
      {26, 1, 0xFE, 0x07, true}, {28, 1, 0xFE, 0x07, true},
      {29, 1, 'x', 0x07, true},  {31, 1, 0x82, 0x07, true},  // é
      {33, 1, 0x01, 0x07, true},                             // ☺
      {35, 1, 0xC4, 0x07, true},                             // ─
      {36, 1, 0xC5, 0x07, true},                             // ┼
      {38, 1, 's', 0x0E, false},                             // bright yellow on an explicit black
      {51, 1, ' ', 0x07, true},  // past the text: blanks in the defaults
      {0, 5, ' ', 0x07, true},
  };
  for (const cell_case& c : cells) {
    SCOPED_TRACE(::testing::Message() << "cell " << c.x << "," << c.y);
    EXPECT_EQ(got.cells.character(c.x, c.y), c.character);
    EXPECT_EQ(got.cells.attribute(c.x, c.y), c.attribute);
    EXPECT_EQ(got.default_background[got.cells.index(c.x, c.y) / 2], c.default_background);
  }
}

// Line drawing in the DEC set, which tmux marks with SO and SI.
TEST(sgr_capture, line_drawing_of_a_real_pane) {
  const captured_cells got =
      parse_sgr_capture(testing::read_file(tmux_fixtures + "line_drawing.capture"), 80, 6);
  EXPECT_EQ(screen_row(got.cells, 0).substr(0, 12), "\xDA\xC4\xBF box \xB3ok\xB3");
  EXPECT_EQ(screen_row(got.cells, 1).substr(0, 4), "\xC0\xC4\xD9 ");  // the set goes on
}

TEST(sgr_capture, sgr_forms) {
  struct sgr_case {
    const char* text;
    unsigned char attribute;
  } cases[] = {
      {"\x1b[38:5:196mx", 0x04},         // sub-parameter forms: pure red is dark red
      {"\x1b[38:2::80:80:250mx", 0x09},  // with an empty colour space
      {"\x1b[38:2:80:80:250mx", 0x09},
      {"\x1b[58;5;2;4mx", 0x07},  // an underline colour, whose numbers are no SGRs
      {"\x1b[4:3;31mx", 0x04},    // a curly underline
      {"\x1b[1;7mx", 0x70},       // bold shows bright, then reversed: on grey
      {"\x1b[31;1;22mx", 0x04},
      {"\x1b[38;5mx", 0x07},      // cut short
      {"\x1b[38;5;300mx", 0x07},  // out of range
      {"\x1b[41;5;25;27mx", 0x47},
  };
  for (const sgr_case& c : cases)
    EXPECT_EQ(parse_sgr_capture(c.text, 2, 1).cells.attribute(0, 0), c.attribute) << c.text + 1;
}

TEST(sgr_capture, widths_as_tmux_counts_them) {
  // Emoji and the lightning sign take two columns, a combining accent none;
  // tmux put the cursor of this line at column 9.
  const captured_cells got = parse_sgr_capture("😀x♥y⚡z\u0301w\n", 10, 1);
  EXPECT_EQ(screen_row(got.cells, 0), "\xFE\xFEx\x03y\xFE\xFEzw ");
}

TEST(sgr_capture, escapes_never_become_cells_and_sizes_are_kept) {
  // A hyperlink, a charset switch, an unknown CSI, and lines past the last row.
  const captured_cells got =
      parse_sgr_capture("\x1b]8;;http://x\x1b\\ab\x1b(B\x1b[2Kc\nd\n\n\ne\n", 6, 3);
  EXPECT_EQ(screen_row(got.cells, 0), "abc   ");
  EXPECT_EQ(screen_row(got.cells, 1), "d     ");
  EXPECT_EQ(screen_row(got.cells, 2), "      ");
  EXPECT_EQ(got.wraps, std::vector<bool>(3, false));
}

// Joined rows, as capture-pane -J gives them and as kitty marks them, are
// laid out again as the terminal wrapped them, each row saying whether its
// line goes on in the next.
TEST(sgr_capture, wrapped_lines_go_on_in_the_next_rows) {
  struct {
    const char* name;
    std::string text;
    std::vector<std::string> rows;
    std::vector<bool> wraps;
  } cases[] = {
      {"joined by tmux",
       "abcdefghij\nxy\n",
       {"abcd", "efgh", "ij  ", "xy  "},
       {true, true, false, false}},
      {"exactly full is no wrap",
       "abcd\nxy\n",
       {"abcd", "xy  ", "    ", "    "},
       {false, false, false, false}},
      {"a wide character leaves the last cell empty",
       "abc\u6f22x\n",
       {"abc ", "\xFE\xFEx ", "    ", "    "},
       {true, false, false, false}},
      {"kitty's marks",
       "ab\rcd\r\nef\r\n",
       {"ab  ", "cd  ", "ef  ", "    "},
       {true, false, false, false}},
      {"kitty's mark after a full row",
       "abcd\refgh\r\n",
       {"abcd", "efgh", "    ", "    "},
       {true, false, false, false}},
      {"past the last row",
       "abcdefghijklmnopqrstuvwxyz\n",
       {"abcd", "efgh", "ijkl", "mnop"},
       {true, true, true, true}},
  };
  for (const auto& c : cases) {
    const captured_cells got = parse_sgr_capture(c.text, 4, 4);
    for (int y = 0; y < 4; ++y)
      EXPECT_EQ(screen_row(got.cells, y), c.rows[y]) << c.name << ", row " << y;
    EXPECT_EQ(got.wraps, c.wraps) << c.name;
  }
}

}  // namespace
}  // namespace nebhelp
