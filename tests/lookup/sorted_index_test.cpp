// The sorted index against reading the index through: the same first match
// and the same matches by both rules, and one that is stale or damaged is
// never used.
#include "lookup/sorted_index.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstring>
#include <optional>
#include <random>
#include <string>
#include <vector>

#include "lookup/index.h"
#include "services/text_file.h"
#include "test_support.h"

namespace nebhelp {
namespace {

using testing::scratch_dir;
using testing::write_file;

// A record as the lookup uses it: the compared bytes and the number + 1.
struct found {
  // Only the compared bytes are kept, so two records count as equal here even if their lines
  // differ past that length.
  std::string name;
  std::int32_t entry_position;
  // Equality is what lets EXPECT_EQ compare whole optionals and vectors of records, order and
  // repeats included.
  bool operator==(const found&) const = default;
};

// GoogleTest finds this by the argument's type. PrintToString quotes unprintable bytes, which
// matters as some names hold zero bytes or carriage returns.
void PrintTo(const found& f, std::ostream* os) {
  *os << '"' << ::testing::PrintToString(f.name) << "\" " << f.entry_position;
}

found found_of(const index_read& record) {
  // compared_length is dereferenced without a test, so only a record that a lookup or name_matches
  // has accepted may be passed in.
  return {std::string(record.name, *compared_length(record.name, record.length)),
          record.entry_position};
}

std::optional<found> scanned(const char* topic_text, match_rule rule) {
  // Each helper opens the index for itself and so starts at its beginning, whatever an earlier
  // helper has read.
  text_file* index = open_text_file(index_file_name);
  index_read record;
  const bool hit = find_record(index, topic_text, record, rule);
  close_text_file(index);
  // The record is used after the file is closed, as in looked_up, so it must not lean on the open
  // file.
  return hit ? std::optional<found>(found_of(record)) : std::nullopt;
}

// find_sorted's answer; a test failure where it is unusable.
std::optional<found> looked_up(const char* topic_text, match_rule rule) {
  text_file* index = open_text_file(index_file_name);
  index_read record;
  const sorted_answer answer = find_sorted(index, topic_text, record, rule);
  close_text_file(index);
  // This is EXPECT because ASSERT cannot be used in a function that returns a value. Without it,
  // an unusable sorted index would come back as a plain miss and agree with a scan that finds
  // nothing.
  EXPECT_NE(answer, sorted_answer::unusable) << "topic " << topic_text;
  return answer == sorted_answer::found ? std::optional<found>(found_of(record)) : std::nullopt;
}

std::vector<found> scanned_matches(const char* topic_text, match_rule rule) {
  text_file* index = open_text_file(index_file_name);
  std::vector<found> matches;
  // The plain meaning of a match: every record is tested in the order of the index, with repeats
  // kept. visit_sorted is held to this same order.
  for (index_read record; read_record(index, record);)
    if (name_matches(record.name, record.length, topic_text, rule))
      matches.push_back(found_of(record));
  close_text_file(index);
  return matches;
}

std::vector<found> sorted_matches(const char* topic_text, match_rule rule) {
  text_file* index = open_text_file(index_file_name);
  std::vector<found> matches;
  const bool used = visit_sorted(index, topic_text, rule, [&](const index_read& record) {
    matches.push_back(found_of(record));
    // Returning true asks for the next record; the list must be complete to be compared with the
    // scan.
    return true;
  });
  close_text_file(index);
  EXPECT_TRUE(used) << "topic " << topic_text;
  return matches;
}

void write_sorted_index() {
  text_file* index = open_text_file(index_file_name);
  const std::optional<std::string> sorted = make_sorted_index(index);
  close_text_file(index);
  // A failure here leaves only this helper, not the test that called it; the sorted index is then
  // not written, and the lookups report it as unusable.
  ASSERT_TRUE(sorted);
  write_file(sorted_index_file_name, *sorted);
}

// Writes the index and its sorted index, and checks every topic by both
// rules against reading the index through.
void expect_as_scanned(const std::string& index, const std::vector<std::string>& topics) {
  write_file(index_file_name, index);
  // The order counts: a sorted index is good only for the state of the index it was made from, so
  // writing the index afterwards would make it unusable.
  write_sorted_index();
  for (const std::string& topic_text : topics)
    for (const match_rule rule : {match_rule::prefix, match_rule::whole_words}) {
      // The trace names the topic and the rule in any failure below, since one call checks many
      // pairs.
      SCOPED_TRACE("topic \"" + topic_text + "\", " +
                   (rule == match_rule::prefix ? "prefix" : "whole words"));
      EXPECT_EQ(looked_up(topic_text.c_str(), rule), scanned(topic_text.c_str(), rule));
      // The first match and the list of matches are checked apart because they come from different
      // functions, find_sorted and visit_sorted.
      EXPECT_EQ(sorted_matches(topic_text.c_str(), rule),
                scanned_matches(topic_text.c_str(), rule));
    }
}

class sorted_index : public ::testing::Test {
 protected:
  scratch_dir dir;
};

// The number goes into both lines, so many_records("a", 2) is "a0", 0, "a1", 1, and a wrong record
// shows by its position.
std::string many_records(const std::string& prefix, int count) {
  std::string index;
  for (int i = 0; i < count; ++i)
    index += prefix + std::to_string(i) + "\n" + std::to_string(i) + "\n";
  return index;
}

TEST_F(sorted_index, gives_what_reading_the_index_gives) {
  const std::string name36(36, 'q'), name37(37, 'q');
  struct {
    const char* name;
    std::string index;
    std::vector<std::string> topics;
  } cases[] = {
      {"the first of names that begin the topic",
       "print\n10\nprintf\n20\nPRINTF\n30\n",
       {"printf(x)", "PRINT", "prin", "printf"}},
      {"duplicates", "cat\n5\ncat\n6\nCAT\n7\ncat\n8\n", {"cat", "cat file", "CAT -n", "ca"}},
      {"case twins among whole words",
       "WGET -O\n1\nWget -o\n2\nwget -O\n3\nWget -O\n4\nzz\n5\nwget -o\n6\n",
       {"wget -O", "wget -o", "WGET -o x", "Wget -Ox"}},
      {"a twin past the run of its length is not taken", "Ls\n1\nzzz\n2\nls\n3\n", {"ls", "LS -l"}},
      {"many names that share a short beginning",
       many_records("a", 600) + many_records("ab", 600) + "a\n1\nab\n2\nab \n3\nA\n4\n",
       {"a", "ab", "ab x", "ab(x)", "a12", "ab599", "ab6000", "b"}},
      {"a builtin's blank", "cd \n1\nCD \n2\ncd\n3\n", {"cd x", "cd(x)", "cd", "cdx"}},
      {"empty names and zero bytes",
       std::string("x\n1\n\n2\n\0y\n3\nq\0z\n4\nfq\0\n5\nfoo\n6\n", 31),
       {"foo", "f", "x"}},
      {"long lines move the pairing",
       name37 + "abc\n1\nabc\n123456789\nabc\n7\n" + name36 + "\n8\n",
       {"abc", name36, name37.substr(0, 36), "q"}},
      {"numbers at 0 and below", "foo\n-1\nfoo\n5\nbar\n0\n", {"foo", "bar"}},
      {"carriage returns and an end of data",
       "a\r\n1\r\nb\r\n2\r\n\x1a"
       "c\n3\n",
       {"a", "b", "c"}},
      {"no number line after the last name", "foo\n1\nbar\n", {"foo", "bar"}},
      {"bytes above 0x7F and signs", "\xe4\xf6\n1\n+\n2\n-x\n3\n", {"\xe4\xf6", "+1", "-x -y"}},
      {"an empty index", "", {"a"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    expect_as_scanned(c.index, c.topics);
  }
}

// Random indexes of few byte values, so that names share beginnings, differ
// in case only, repeat, and lines run long, against random topics of them.
TEST_F(sorted_index, gives_what_reading_the_index_gives_on_random_indexes) {
  // A fixed seed, so the number of a failing round means something in the next run too.
  std::mt19937 random(29);
  // The line feed in this set can cut a name in two, which shifts what is read as a name and what
  // as a number in the records after it.
  const std::string name_bytes = "aAbB -(\n";
  // "x" is in no name, so a topic can go on past every name that begins it.
  const std::string topic_bytes = "aAbB -(x";
  for (int round = 0; round < 300; ++round) {
    std::string index;
    // Most rounds are small and many; the last 50 may have up to 2000 records, for long runs of
    // equal beginnings.
    const int records = std::uniform_int_distribution<int>(0, round < 250 ? 40 : 2000)(random);
    for (int r = 0; r < records; ++r) {
      // Seven lines in eight are drawn with 0 to 6 bytes, which makes repeats and empty names
      // common; the rest run up to 40.
      const int length = std::uniform_int_distribution<int>(0, random() % 8 ? 6 : 40)(random);
      for (int i = 0; i < length; ++i)
        index += name_bytes[random() % name_bytes.size()];
      // About one name in 50 ends with a zero byte, a carriage return or 0x1A. They are taken from
      // the literal by index, as a string built from it would stop at the zero.
      if (random() % 50 == 0) index += std::string(1, "\0\r\x1a"[random() % 3]);
      // Numbers from -5 to 94, so some records lead to no entry. The cast comes before the
      // subtraction, which on the unsigned value would wrap instead of going below 0.
      index += "\n" + std::to_string(static_cast<int>(random() % 100) - 5) + "\n";
    }
    std::vector<std::string> topics;
    for (int t = 0; t < 12; ++t) {
      std::string topic_text;
      const int length = std::uniform_int_distribution<int>(1, 8)(random);
      for (int i = 0; i < length; ++i)
        topic_text += topic_bytes[random() % topic_bytes.size()];
      topics.push_back(topic_text);
    }
    SCOPED_TRACE("round " + std::to_string(round));
    expect_as_scanned(index, topics);
    // Stopping at the first bad round keeps the output to the one index that failed.
    if (HasFailure()) return;
  }
}

TEST_F(sorted_index, one_made_from_another_state_of_the_index_or_damaged_is_not_used) {
  // The index has two records, so a sorted index made from it can refer to no others.
  const std::string index = "printf\n10\nstrcpy\n20\n";
  struct {
    const char* name;
    // Plain function pointers are enough, as the changes capture nothing; each works on the files
    // in the scratch directory.
    void (*change)();
  } cases[] = {
      {"the index rewritten, same size",
       [] { write_file(index_file_name, "strcpy\n30\nprintf\n40\n"); }},
      {"the index touched only",
       [] {
         // Both times are set to now while the bytes stay the same, so content alone does not make
         // the sorted index good.
         const timespec times[2] = {{0, UTIME_NOW}, {0, UTIME_NOW}};
         ::utimensat(AT_FDCWD, index_file_name, times, 0);
       }},
      {"cut short", [] { ASSERT_EQ(::truncate(sorted_index_file_name, 56 + 47), 0); }},
      {"made from another index",
       [] {
         // These are the same bytes as before, but the rename puts another file in the index's
         // place.
         write_file("other", "printf\n10\nstrcpy\n20\n");
         ::rename("other", index_file_name);
       }},
      {"a row that points past the records",
       [] {
         std::string bytes = testing::read_file(sorted_index_file_name);
         bytes[56 + 36] = 9;  // the first row's record number
         // Only the sorted index is written, so the index's own size and times still fit, and the
         // wrong row has to be noticed by itself.
         write_file(sorted_index_file_name, bytes);
       }},
      {"not a regular file",
       [] {
         ::unlink(sorted_index_file_name);
         ::mkfifo(sorted_index_file_name, 0600);
       }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // Both files are written anew, so each change starts from a pair that belongs together.
    write_file(index_file_name, index);
    write_sorted_index();
    // Time moves on, so that a rewrite shows in the index's times.
    ::usleep(20'000);
    // For the last case this leaves a pipe without a writer. An ordinary open for reading would
    // wait on it without end, so the lookup must find out what it is without blocking.
    c.change();
    text_file* file = open_text_file(index_file_name);
    index_read record;
    EXPECT_EQ(find_sorted(file, "printf", record), sorted_answer::unusable);
    // The visit must return false and must not have called back even once; a record handed out
    // before the damage is noticed could not be taken back.
    EXPECT_FALSE(visit_sorted(file, "printf", match_rule::prefix, [](const index_read&) {
      ADD_FAILURE() << "visited";
      return true;
    }));
    close_text_file(file);
    // The lookup then reads the index as it is.
    file = open_text_file(index_file_name);
    // ASSERT, because found_of below needs a record that was really found.
    ASSERT_TRUE(find_first_record(file, "printf", record));
    close_text_file(file);
    // In the first case printf moved from 10 to 40, so an answer taken from the old sorted index
    // would show here.
    EXPECT_EQ(found_of(record), scanned("printf", match_rule::prefix));
    ::unlink(sorted_index_file_name);
  }
}

}  // namespace
}  // namespace nebhelp
