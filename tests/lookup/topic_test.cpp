// Topic capture over screen rows: word start, what is copied, the row's edges.
#include "lookup/topic.h"

#include <gtest/gtest.h>

#include "services/console.h"
#include "test_support.h"

namespace nebhelp {
namespace {

struct topic_case {
  const char* name;
  std::string row;  // from column 1; code 0 after it, so the copy ends there
  int columns;
  int cursor;  // column, 1-based
  std::string topic;
};

// Case names, not bytes, in test listings.
void PrintTo(const topic_case& c, std::ostream* os) {
  *os << c.name;
}

// Puts the text's first character in the given 1-based column, which must be at least 1:
// at_column(76, "hello") fills columns 76 to 80.
std::string at_column(int column, const std::string& text) {
  return std::string(column - 1, ' ') + text;
}

class capture_cases : public ::testing::TestWithParam<topic_case> {};

TEST_P(capture_cases, give_the_topic) {
  const topic_case& c = GetParam();
  // The cells hold code 0, not blanks, because blanks are copied into a topic and would lengthen
  // each expected one.
  screen start = blank_screen(c.columns, 25, 0, 0x07);
  for (int x = 0; x < c.columns && x < static_cast<int>(c.row.size()); ++x)
    start.cells[start.index(x, 3)] = static_cast<unsigned char>(c.row[x]);
  // The screen counts from 0 and the cases from 1. The text is on the fourth row, so a capture
  // that read the top row would fail.
  start.cursor_x = c.cursor - 1;
  start.cursor_y = 3;
  memory_host host(start, {});
  // capture_topic takes no arguments: it reads the screen of the host set here, so this must come
  // first.
  init_console(host);
  const int length = capture_topic();
  EXPECT_EQ(std::string(topic), c.topic);
  EXPECT_EQ(length, static_cast<int>(c.topic.size()));
}

// Two limits show on a blank row: at most 30 characters are copied, and column 80 never is. From
// column 50 the copy takes 50 to 79, just 30; from 60 it takes 20; from 80 none.
const std::string blanks(80, ' ');
const std::string letters40 = "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMN";

// The start moves left while the character before it belongs to the word. In "abc def" a cursor on
// the blank in column 4 has "c" at its left and goes back to column 1; in "abc  def" column 5 has
// a blank at its left and stays.
INSTANTIATE_TEST_SUITE_P(
    topic, capture_cases,
    ::testing::Values(
        topic_case{"column_1", "printf(\"%d\", x);", 80, 1, "printf(\"%d\", x);"},
        topic_case{"inside_a_word", "  strcpy(a, b)", 80, 5, "strcpy(a, b)"},
        topic_case{"underscores_join_a_name", "x = my_func(1);", 80, 8, "my_func(1);"},
        topic_case{"blank_right_of_a_word", "abc def", 80, 4, "abc def"},
        topic_case{"blank_left_of_a_blank", "abc  def", 80, 5, " def"},
        topic_case{"blank_row_at_50", blanks, 80, 50, std::string(30, ' ')},
        topic_case{"blank_row_at_60", blanks, 80, 60, std::string(20, ' ')},
        topic_case{"blank_row_at_80", blanks, 80, 80, ""},
        topic_case{"digits_stop_the_word_start", "abc12def ghi", 80, 7, "def ghi"},
        topic_case{"digits_further_right_are_copied", "ab12cd", 80, 2, "ab12cd"},
        topic_case{"high_bytes_stop_both_ways", "\xe9t\xe9x", 80, 2, "t"},
        topic_case{"delete_stops_the_copy",
                   "ab\x7f"
                   "cd",
                   80, 1, "ab"},
        topic_case{"control_byte_under_cursor", std::string("\0abc", 4), 80, 1, ""},
        topic_case{"at_most_30", letters40, 80, 3, letters40.substr(0, 30)},
        topic_case{"word_into_column_80_loses_it", at_column(76, "hello"), 80, 78, "hell"},
        topic_case{"word_starting_in_column_80", at_column(80, "h"), 80, 80, ""},
        topic_case{"narrow_screen_refused", "hello", 40, 1, ""},
        topic_case{"wide_screen_column_81_tests_80", at_column(76, "helloworld"), 100, 81, "hell"},
        topic_case{"wide_screen_column_82_is_empty", at_column(76, "helloworld"), 100, 82, ""}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace nebhelp
