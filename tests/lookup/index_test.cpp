// Index lookup: the match rule, number lines, and the pairing of reads.
#include "lookup/index.h"

#include <gtest/gtest.h>

#include <cstring>
#include <iterator>
#include <random>
#include <vector>

#include "lookup/topic.h"
#include "services/console.h"
#include "services/text_file.h"
#include "test_support.h"

namespace nebhelp {
namespace {

using testing::scratch_dir;
using testing::write_file;

struct index_case {
  const char* name;
  std::string index;
  std::string topic;
  std::int32_t result;
};

// Case names, not bytes, in test listings.
void PrintTo(const index_case& c, std::ostream* os) {
  *os << c.name;
}

// find_topic in a scratch directory, with a console for the missing-index message.
class index_lookup : public ::testing::Test {
 protected:
  std::int32_t find(const std::string& topic_text) {
    init_console(host);
    std::strcpy(topic, topic_text.c_str());
    return find_topic();
  }
  scratch_dir dir;
  memory_host host{blank_screen(80, 25, ' ', 0x07), {}};
};

class find_cases : public index_lookup, public ::testing::WithParamInterface<index_case> {};

TEST_P(find_cases, give_the_entry_position) {
  const index_case& c = GetParam();
  write_file("NEBHELP.IDX", c.index);
  EXPECT_EQ(find(c.topic), c.result);
  EXPECT_EQ(testing::rows_of(console_screen())[0], "") << "only a missing index writes";
}

const std::string name30(30, 'q');
const std::string name37(37, 'x');

INSTANTIATE_TEST_SUITE_P(
    index, find_cases,
    ::testing::Values(
        index_case{"empty_index", "", "printf", 0},
        index_case{"case_ignored_and_topic_goes_on", "printf\n100\n", "PRINTF (\"x\")", 101},
        index_case{"topic_shorter_than_name", "strncpy\n5\n", "strnc", 0},
        index_case{"first_record_wins", "print\n10\nprintf\n20\n", "printf", 11},
        index_case{"longer_name_first_tells_apart", "printf\n20\nprint\n10\n", "printf", 21},
        index_case{"only_letters_fold", "[x]\n3\n", "{x}", 0},
        index_case{"name_of_31_never_matches", name30 + "q\n4\n", name30, 0},
        index_case{"name_of_30_matches", name30 + "\n4\n", name30, 5},
        index_case{"blank_line_matches_every_topic", "\n7\nfoo\n9\n", "foo", 8},
        index_case{"name_starting_with_zero_byte", std::string("\0foo\n7\n", 7), "foo", 0},
        // A name's text ends at its first zero byte, less one character.
        index_case{"zero_second_byte_is_empty_name", std::string("q\0x\n7\nfoo\n9\n", 12), "foo",
                   8},
        index_case{"zero_third_byte_leaves_one", std::string("fq\0\n7\nfoo\n9\n", 12), "foo", 8},
        index_case{"number_0", "foo\n0\n", "foo", 1},
        index_case{"number_minus_1", "foo\n-1\n", "foo", 0},
        index_case{"number_minus_5", "foo\n-5\n", "foo", -4},
        index_case{"number_after_blanks", "foo\n  42\n", "foo", 43},
        index_case{"number_then_letters", "foo\n42abc\n", "foo", 43},
        index_case{"sign_then_blank", "foo\n- 5\n", "foo", 1},
        index_case{"no_digits", "foo\nabc\n", "foo", 1},
        index_case{"last_number_without_line_feed", "bar\n1\nfoo\n12", "foo", 13},
        index_case{"name_without_number_line", "bar\n1\nfoo\n", "foo", 0},
        index_case{"crlf_like_lf", "bar\r\n1\r\nfoo\r\n12\r\n", "foo", 13},
        index_case{"end_of_data_byte_ends_index",
                   "bar\n1\n\x1a"
                   "foo\n12\n",
                   "foo", 0},
        // A 40-character name line: its last 3 characters become the number
        // read, and the reads stay shifted after it.
        index_case{"long_name_shifts_records", name37 + "abc\n5\nfoo\n9\n", "foo", 0},
        index_case{"long_name_number_read_as_name", name37 + "abc\n5\nfoo\n9\n", "5 apples", 1},
        // A 9-character number line: its line feed is read as an empty name,
        // which matches, and the next name line is read as its number.
        index_case{"nine_digit_number_shifts", "foo\n123456789\nbar\n7\n", "zzz", 1},
        index_case{"nine_digit_number_still_matches", "foo\n123456789\nbar\n7\n", "foo",
                   123456790}),
    [](const auto& info) { return std::string(info.param.name); });

using index = index_lookup;

TEST_F(index, missing_index_is_reported) {
  EXPECT_EQ(find("foo"), 0);
  EXPECT_EQ(testing::rows_of(console_screen())[0], "*** NEBHELP.IDX not found ***");
  EXPECT_EQ(cursor_column(), 1);
  EXPECT_EQ(cursor_row(), 2);
}

// The name line ends a 64 KiB read and its number line begins the next: the
// name must be judged before the number's read replaces the block.
TEST_F(index, record_across_a_block_end) {
  std::string index = "fillxx\n1\n";
  while (index.size() < 65529)
    index += "fill\n1\n";
  ASSERT_EQ(index.size(), 65529u);
  std::string after;
  while (after.size() < 70000)
    after += "zzzz\n2\n";  // fills the next read
  write_file("NEBHELP.IDX", index + "target\n41\n" + after);
  EXPECT_EQ(find("target"), 42);
}

// find_record by each rule on small indexes of the very short names that
// help sets hold (info's index terms "c" and "--", commands such as "w").
TEST_F(index, whole_words_take_only_names_that_end_a_word) {
  const auto prefix = match_rule::prefix, whole = match_rule::whole_words;
  struct {
    const char* name;
    std::string index, topic;
    match_rule rule;
    std::int32_t result;
  } cases[] = {
      {"a command ends at a blank", "w\n1\n", "w -h", whole, 2},
      {"never inside a longer word", "w\n1\n", "wgte", whole, 0},
      {"the prefix rule still takes it there", "w\n1\n", "wgte", prefix, 2},
      {"a topic that is the name alone", "w\n1\n", "w", whole, 2},
      {"index terms are no ordinary words", "--\n1\nc\n2\ns\n3\n", "--version", whole, 0},
      {"a term of letters neither", "--\n1\nc\n2\ns\n3\n", "cat file", whole, 0},
      {"a term where it stands alone", "--\n1\nc\n2\ns\n3\n", "-- x", whole, 2},
      {"punctuation ends a word", "printf\n4\n", "printf(x);", whole, 5},
      {"dashes are inside a word", "apt\n1\n", "apt-get install", whole, 0},
      {"pluses too", "c\n1\n", "c++ -O2", whole, 0},
      {"a name of two words", "git commit\n5\ngit\n1\n", "git commit -m x", whole, 6},
      {"its longer word goes to the command", "git commit\n5\ngit\n1\n", "git commits", whole, 2},
      {"a short option among combined ones", "tar -x\n3\ntar\n1\n", "tar -xzf f", whole, 4},
      {"a long option before its value", "ls --color\n3\n", "ls --color=auto", whole, 4},
      {"but not the start of a longer one", "ls --col\n3\nls\n1\n", "ls --color", whole, 2},
      {"a builtin's closing blank ends it", "fi \n7\n", "fi  ", whole, 8},
      {"in code, so does what ends its word", "c\n1\ncd \n7\n", "cd(x);", whole, 8},
      {"the prefix rule takes the shorter name", "c\n1\ncd \n7\n", "cd(x);", prefix, 2},
      {"a longer word is no builtin's", "cd \n7\n", "cd_x(1)", whole, 0},
      {"nor one that goes on with a dash", "cd \n7\n", "cd-x", whole, 0},
      {"the topic's own case first", "head\n1\nHEAD\n2\n", "HEAD -n 1", whole, 3},
      {"the first where it has it", "head\n1\nHEAD\n2\n", "head -n 1", whole, 2},
      {"the first where neither has it", "head\n1\nHEAD\n2\n", "Head", whole, 2},
      {"else the nearest to its case", "Tool -o\n1\nTool -q\n3\nTool -O\n2\n", "tool -O x", whole,
       3},
      {"only among names of one length", "nan\n1\nna\n3\nNAN\n2\n", "NAN", whole, 2},
      {"the prefix rule keeps the first", "nan\n1\nNAN\n2\n", "NAN", prefix, 2},
      {"only side by side", "Ls\n1\nzzz\n5\nls\n3\n", "ls", whole, 2},
      {"a builtin of one letter before no letter", "zz\n1\nb \n5\n", "b(x)", whole, 6},
      {"and never before a letter", "zz\n1\nb \n5\n", "bx", whole, 0},
  };
  for (const auto& c : cases) {
    write_file("NEBHELP.IDX", c.index);
    text_file* f = open_text_file(index_file_name);
    index_read record;
    const bool found = find_record(f, c.topic.c_str(), record, c.rule);
    close_text_file(f);
    EXPECT_EQ(found ? record.entry_position : 0, c.result) << c.name;
  }
}

// A builtin's name longer than the topic is not read past the topic's end
// (the sanitizer build sees a read past this buffer).
TEST(whole_words, a_builtin_longer_than_the_topic_reads_no_further_than_it) {
  const std::vector<char> topic_text{'c', 'd', '\0'};
  const std::string name = "cd" + std::string(30, 'x') + " \n";
  EXPECT_FALSE(name_matches(name.data(), name.size(), topic_text.data(), match_rule::whole_words));
}

// The case twins lie in the run of records of one length wherever a block
// of the index ends: a pass over records that cannot match, which stops at
// a block's end, must not make the run longer.
TEST_F(index, twins_are_chosen_alike_wherever_a_block_ends) {
  for (std::size_t end = text_block_size - 12; end < text_block_size + 4; ++end) {
    std::string index;
    while (index.size() + 12 < end)
      index += "fill\n1\n";
    index += std::string(end - index.size() - 3, 'f') + "\n1\n";
    write_file("NEBHELP.IDX", index + "Ls\n1\nzzz\n5\nls\n3\n");
    text_file* f = open_text_file(index_file_name);
    index_read record;
    ASSERT_TRUE(find_record(f, "ls", record, match_rule::whole_words));
    close_text_file(f);
    EXPECT_EQ(record.entry_position, 2) << "the twins at " << end;
  }
}

// What reading every record, name then number, gives.
std::int32_t read_every_record(const char* topic_text) {
  text_file* f = open_text_file(index_file_name);
  char name[name_read_limit], number[number_read_limit];
  std::int32_t result = 0;
  while (read_line(f, name, name_read_limit) && read_line(f, number, number_read_limit))
    if (name_matches(name, topic_text)) {
      result = index_number(number) + 1;
      break;
    }
  close_text_file(f);
  return result;
}

// find_topic passes records in bulk; on indexes of plain records near the
// topic, with odd lines mixed in, it must give what reading every one gives.
TEST_F(index, passing_in_bulk_gives_what_reading_every_record_gives) {
  std::mt19937 random(7);
  const std::string odd[] = {"\n",
                             std::string("q\0x\n", 4),
                             std::string("tq\0\n", 4),
                             "t\n",
                             "x\r\n",
                             "\r\n",
                             "tO\rp\n",
                             name37 + "abc\n",
                             "123456789\n",
                             "\x1a",
                             "tox"};
  const char letters[] = "tTopOPx";
  for (int round = 0; round < 300; ++round) {
    std::string index;
    while (index.size() < 4000) {
      if (random() % 25 == 0) {
        index += odd[random() % std::size(odd)];
        continue;
      }
      for (int n = 1 + static_cast<int>(random() % 4); n > 0; --n)
        index += letters[random() % (sizeof letters - 1)];
      index += "\n" + std::to_string(random() % 1000) + (random() % 2 ? "\n" : "\r\n");
    }
    write_file("NEBHELP.IDX", index);
    for (const char* topic_text : {"top", "TOPx", "t"})
      ASSERT_EQ(find(topic_text), read_every_record(topic_text)) << round << " " << topic_text;
  }
}

}  // namespace
}  // namespace nebhelp
