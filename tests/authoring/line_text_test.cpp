// The importers' line helpers: tabs go to the stop of the width given, and a
// blank is a space or a tab wherever a line is read.
#include "authoring/line_text.h"

#include <gtest/gtest.h>

namespace nebhelp {
namespace {

TEST(line_text, reads_spaces_and_tabs_as_blanks) {
  const struct {
    std::string_view line;
    std::size_t indent_4, indent_8;
    bool blank;
    std::string_view first_word, trimmed;
  } cases[] = {
      {"", 0, 0, true, "", ""},
      {" \t ", 5, 9, true, "", ""},
      {"word", 0, 0, false, "word", "word"},
      {"  two words  ", 2, 2, false, "two", "two words"},
      {"\tx", 4, 8, false, "x", "x"},
      {"   \tx\ty \t", 4, 8, false, "x", "x\ty"},
      {"      \tx", 8, 8, false, "x", "x"},
      {"\t\tx", 8, 16, false, "x", "x"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(indent_of(c.line, 4), c.indent_4) << c.line;
    EXPECT_EQ(indent_of(c.line, 8), c.indent_8) << c.line;
    EXPECT_EQ(blank_line(c.line), c.blank) << c.line;
    EXPECT_EQ(first_word(c.line), c.first_word) << c.line;
    EXPECT_EQ(trimmed(c.line), c.trimmed) << c.line;
  }
}

}  // namespace
}  // namespace nebhelp
