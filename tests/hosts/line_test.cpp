// The row that --line and --cursor make: one character a cell, the cursor
// counted in characters, and the topic that the capture then takes from it,
// which must be what the same line on a screen gives.
#include "hosts/line.h"

#include <gtest/gtest.h>

#include <string>
#include <type_traits>

#include "lookup/topic.h"
#include "services/console.h"
#include "services/memory_host.h"
#include "services/text_file.h"

namespace nebhelp {
namespace {

// The text file's line_start type stays nameable beside the line host's functions.
static_assert(std::is_class_v<line_start>);

// Takes the topic along the path a real run uses: init_console has to come first because
// capture_topic reads the screen through the host it sets up, and the result is left in the shared
// topic, which the next capture overwrites. Returning a string keeps this call's answer.
std::string topic_of(const screen& s) {
  memory_host host(s, {});
  init_console(host);
  capture_topic();
  return topic;
}

std::string blanks(int n) {
  return std::string(n, ' ');
}

TEST(line, makes_the_row_that_the_screen_would_show) {
  const std::string dots(74, '.');
  const std::string call = "printf(\"%d\", n); and then a great deal more";
  struct {
    const char* name;
    std::string line;
    int cursor;
    std::string topic;
  } cases[] = {
      {"cursor inside a name", "x = strcpy(d, s);", 8, "strcpy(d, s);" + blanks(17)},
      {"cursor on the blank right of a name", "strcpy here", 7, "strcpy here" + blanks(19)},
      {"UTF-8 before the cursor counts one a character", "é ü → strcpy(d)", 9,
       "strcpy(d)" + blanks(21)},
      {"a CP437 letter ends the word", "éstrcpy", 4, "strcpy" + blanks(24)},
      {"a character CP437 lacks ends the word", "str€cpy", 6, "cpy" + blanks(27)},
      {"a character CP437 lacks ends the copy", "str€cpy", 2, "str"},
      {"wide characters are one cell each", "日本語 printf", 6, "printf" + blanks(24)},
      {"a malformed byte ends the word", "\xFFstrcpy", 3, "strcpy" + blanks(24)},
      {"a line feed ends the word, as in a shell's lines", "for x\ndo strcpy", 12,
       "strcpy" + blanks(24)},
      {"cursor right after the end", "strcpy", 7, "strcpy" + blanks(24)},
      {"cursor past the end", "strcpy", 20, blanks(30)},
      {"cursor far past the end", "strcpy", line_cursor_limit, blanks(30)},
      {"empty line", "", 1, blanks(30)},
      {"empty line, cursor in column 80", "", 80, ""},
      {"a word touching column 80 loses that column", dots + "strcpy", 77, "strcp"},
      {"a long line: the window moves to the word", std::string(100, '.') + "strcpy(d)", 103,
       "strcpy(d)" + blanks(21)},
      {"a long line: more than 30 characters are cut", std::string(95, '-') + "printf %d rest", 97,
       ("printf %d rest" + std::string(95, '-')).substr(0, 14) + blanks(16)},
  };
  for (const auto& c : cases) {
    const terminal_start start = line_start_screen(c.line, c.cursor, 25);
    EXPECT_EQ(start.start.columns, 80) << c.name;
    EXPECT_EQ(start.start.rows, 25) << c.name;
    EXPECT_EQ(start.start.cursor_y, 0) << c.name;
    EXPECT_EQ(topic_of(start.start), c.topic) << c.name;
  }
}

// A caller's line is no screen row: its topic holds a name as long as an
// index holds, 36 characters, and the window moves so that all of them are
// in it; a screen's capture of the same row still takes 30.
TEST(line, takes_a_topic_as_long_as_an_index_name) {
  const std::string name = std::string(33, 'g') + "_36";
  const struct {
    const char* name;
    std::string line;
    int cursor;
    std::string topic;
  } cases[] = {
      {"from column 1", name + " --x", 1, name},
      {"where 30 would fit and 36 would not", std::string(45, '.') + name, 46, name},
  };
  for (const auto& c : cases) {
    memory_host host(line_start_screen(c.line, c.cursor, 25).start, {});
    init_console(host);
    EXPECT_EQ(capture_topic(line_topic_limit), static_cast<int>(c.topic.size())) << c.name;
    EXPECT_EQ(std::string(topic), c.topic) << c.name;
    EXPECT_EQ(capture_topic(), topic_limit) << c.name;
    EXPECT_EQ(std::string(topic), c.topic.substr(0, topic_limit)) << c.name;
  }
}

TEST(line, stands_on_a_blank_screen_of_the_terminal_default_background) {
  const terminal_start start = line_start_screen("strcpy", 3, 4);
  EXPECT_EQ(start.start.rows, 4);
  EXPECT_EQ(start.start.cursor_x, 2);
  EXPECT_EQ(start.start.character(0, 0), 's');
  EXPECT_EQ(start.start.character(6, 0), ' ');
  EXPECT_EQ(start.start.character(0, 3), ' ');
  for (std::size_t i = 1; i < start.start.cells.size(); i += 2)
    ASSERT_EQ(start.start.cells[i], 0x07) << "cell " << i / 2;
  EXPECT_EQ(start.style.default_background, 0);
}

}  // namespace
}  // namespace nebhelp
