// Building the index: the round trip through the real lookup, the order of
// the records, line ends, what is skipped, and the old index kept on error.
#include "authoring/index_build.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <map>
#include <random>
#include <sstream>

#include "authoring/help_names.h"
#include "lookup/sorted_index.h"
#include "services/text_file.h"
#include "test_support.h"

namespace nebhelp {
namespace {

using testing::read_file;
using testing::scratch_dir;
using testing::write_file;

// Tests write_index on files and build_index on texts held in memory. For the round trip, generate
// makes a random help text and notes, while writing it, the offset and title that each name should
// lead to. write_index then indexes that text, records_of reads the records back for comparison
// with the notes, and each name is looked up through find_sorted, find_record and a full run. The
// other tests use small fixed texts and compare exact index bytes, records or warnings.
std::vector<std::pair<std::string, std::int64_t>> records_of(const std::string& index) {
  std::vector<std::pair<std::string, std::int64_t>> out;
  std::istringstream in(index);
  // Takes lines two at a time; a last name with no number line after it ends the loop and is not
  // returned.
  for (std::string name, number; std::getline(in, name) && std::getline(in, number);) {
    // Only the name needs its carriage return removed: std::stoll stops at the first character
    // that is not a digit, so "19\r" gives 19.
    if (!name.empty() && name.back() == '\r') name.pop_back();
    out.emplace_back(name, std::stoll(number));
  }
  return out;
}

// A help text made at random, with the offset and title of each entry
// counted as it is written.
struct generated_text {
  std::string bytes;
  // Keyed by the exact name, because names that differ only in case each get a record of their
  // own.
  std::map<std::string, std::pair<std::int64_t, std::string>> first_entry;  // its record's
  // Keyed by the folded name, because a lookup ignores case: of "str" and "STR", equally long, the
  // one from the earlier entry comes first in the index and answers for both.
  std::map<std::string, std::string> first_shown;  // name key: the title the exact run shows
};

generated_text generate(unsigned seed, bool crlf, std::size_t filler) {
  std::mt19937 random(seed);
  // Gives 0 to n - 1, and n must be above zero. The sequence of std::mt19937 is fixed by the
  // standard, so a failing seed can be run again with the same text.
  auto pick = [&](int n) { return static_cast<int>(random() % static_cast<unsigned>(n)); };
  const std::string end = crlf ? "\r\n" : "\n";
  // The 52 letters must stay in front, since new names are drawn from them with pick(52). There is
  // no comma or blank here, which would split a name in the title. '@' and '`' differ by the same
  // bit as the two cases of a letter, yet must not fold together.
  const std::string name_chars =
      "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ_0123456789.:@[]^`-+";
  generated_text out;
  // Text before the first entry belongs to none, and moves every offset on.
  while (out.bytes.size() < filler)
    out.bytes += std::string(60, 'f') + end;
  std::vector<std::string> used;
  for (int e = 0; e < 40; ++e) {
    std::vector<std::string> names;
    for (int n = 1 + pick(3); n > 0; --n) {
      std::string name;
      // The test for empty comes first because pick(0) would divide by zero.
      if (!used.empty() && pick(2)) {
        // Prefixes and extensions of earlier names, in either case.
        name = used[static_cast<std::size_t>(pick(static_cast<int>(used.size())))];
        // Leaves a proper prefix that is never empty: a name of 5 characters is cut to between 1
        // and 4.
        if (pick(2) && name.size() > 1)
          name.resize(1 + static_cast<std::size_t>(pick(static_cast<int>(name.size()) - 1)));
        else
          name += name_chars[static_cast<std::size_t>(pick(static_cast<int>(name_chars.size())))];
        if (pick(2))
          for (char& c : name)
            c = static_cast<char>(std::toupper(c));
      } else {
        for (int k = 1 + pick(12); k > 0; --k)
          name += name_chars[static_cast<std::size_t>(pick(52))];
      }
      // With the " (x)" that the round trip adds, a topic has at most 34 characters, within the 36
      // that can match. The cut may also turn an extended name back into one already used.
      if (name.size() > 30) name.resize(30);
      names.push_back(name);
      used.push_back(name);
    }
    std::string title;
    for (const std::string& n : names)
      title += (title.empty() ? "" : ", ") + n;
    title += " - entry " + std::to_string(e);
    // Entries 3, 10, 17 and so on get a title of at least 72 characters (1 for the name, 10 for "
    // - entry 3", 1 blank, 60 of 'w'), which beside the 8 of "NEBHELP " fills a row of 80.
    if (e % 7 == 3) title += " " + std::string(static_cast<std::size_t>(60 + pick(40)), 'w');
    // Taken before the "#" is appended, so it is the place of the "#" itself, which is what a
    // record's number holds.
    const auto offset = static_cast<std::int64_t>(out.bytes.size());
    for (const std::string& n : names) {
      // emplace leaves an existing key alone, so a repeated name keeps its first entry, as the
      // index must.
      out.first_entry.emplace(n, std::make_pair(offset, title));
      out.first_shown.emplace(folded(n), title);
    }
    out.bytes += "#" + title + end;
    for (int l = pick(15); l > 0; --l) {
      const int kind = pick(4);
      // One line in four is 80 to 279 characters long, and one in four has a "#" after a blank,
      // which must not begin an entry.
      out.bytes += kind == 0   ? std::string(static_cast<std::size_t>(80 + pick(200)), 'L')
                   : kind == 1 ? " #not a header"
                               : "body line " + std::to_string(l);
      out.bytes += end;
    }
  }
  return out;
}

struct round_trip_case {
  const char* name;
  bool crlf;
  // The least number of bytes before the first entry; 10,000,000 gives every offset eight digits.
  std::size_t filler;
};

// GoogleTest finds this by argument-dependent lookup and prints the case's name instead of its raw
// bytes.
void PrintTo(const round_trip_case& c, std::ostream* out) {
  *out << c.name;
}

class round_trip : public ::testing::TestWithParam<round_trip_case> {};

TEST_P(round_trip, every_name_shows_its_own_entry) {
  const round_trip_case& c = GetParam();
  scratch_dir dir;
  for (unsigned seed = 1; seed <= (c.filler ? 1u : 4u); ++seed) {
    const generated_text text = generate(seed, c.crlf, c.filler);
    write_file("NEBHELP.TXT", text.bytes);
    index_build built;
    diagnostics problems;
    ASSERT_TRUE(write_index("NEBHELP.TXT", "NEBHELP.IDX", line_end::as_text, built, problems))
        << testing::text_of(problems);
    const std::string index = read_file("NEBHELP.IDX");
    EXPECT_EQ(index.find("\r\n") != std::string::npos, c.crlf) << "line ends follow the text";
    const auto records = records_of(index);
    // Together with the lookups by at() below, which throw for a name the text never had, this
    // catches both missing and surplus records.
    EXPECT_EQ(records.size(), text.first_entry.size()) << "one record for each distinct name";
    for (const auto& [name, number] : records) {
      EXPECT_EQ(number, text.first_entry.at(name).first) << name;
      // The title may belong to another record than this one: looking up "STR" shows the entry of
      // an earlier "str".
      const std::string& title = text.first_shown.at(folded(name));
      EXPECT_LE(std::to_string(number).size(), 8u);
      // The run finds it by the sorted index written beside the index, as
      // reading the index does.
      const std::string topic_text = name + " (x)";
      text_file* index_file = open_text_file(index_file_name);
      index_read sorted, read;
      // No generated name holds a blank or "(", so no longer name can begin this topic, and the
      // match has to be the name itself in one case or another.
      EXPECT_EQ(find_sorted(index_file, topic_text.c_str(), sorted), sorted_answer::found);
      close_text_file(index_file);
      // Opened anew so that the second lookup starts from the same state as the first.
      index_file = open_text_file(index_file_name);
      ASSERT_TRUE(find_record(index_file, topic_text.c_str(), read));
      close_text_file(index_file);
      EXPECT_EQ(sorted.entry_position, read.entry_position) << name;
      const auto shown = testing::run_on(testing::topic_screen(name + " (x)"), {}).shown;
      EXPECT_EQ(testing::rows_of(shown)[0], ("NEBHELP " + title).substr(0, 80))
          << "seed " << seed << ", name " << name;
    }
  }
}

INSTANTIATE_TEST_SUITE_P(
    index, round_trip,
    ::testing::Values(round_trip_case{"lf", false, 0}, round_trip_case{"crlf", true, 0},
                      round_trip_case{"eight_digit_offsets", true, 10'000'000}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(build_index, longest_first_in_text_order_with_the_text_line_ends) {
  scratch_dir dir;
  write_file("NEBHELP.TXT", "#s, str - a\r\nbody\r\n#strcpy, ab - b\r\n#cd, str, STR - c\r\n");
  index_build built;
  diagnostics problems;
  EXPECT_TRUE(write_index("NEBHELP.TXT", "NEBHELP.IDX", line_end::as_text, built, problems));
  // A record matches when its name begins the topic, so "s" placed before "strcpy" would hide it.
  // Names of equal length keep the order of the text: "str" before "STR", "ab" before "cd".
  EXPECT_EQ(read_file("NEBHELP.IDX"),
            "strcpy\r\n19\r\nstr\r\n0\r\nSTR\r\n36\r\nab\r\n19\r\ncd\r\n36\r\ns\r\n0\r\n");
  EXPECT_EQ(built.records.size(), 6u) << "names that differ only in case are names apart";
  ASSERT_EQ(problems.size(), 1u) << testing::text_of(problems);
  const diagnostic& d = problems[0];
  EXPECT_EQ(d.file, "NEBHELP.TXT");
  EXPECT_EQ(d.line, 4);
  EXPECT_TRUE(d.warning);
  EXPECT_EQ(d.message, "name 'str' already names the entry on line 1; skipped");
  // The numbers stay the same with other line ends in the index, since they count bytes of the
  // text, which still has CRLF.
  EXPECT_TRUE(write_index("NEBHELP.TXT", "NEBHELP.IDX", line_end::lf, built, problems));
  EXPECT_EQ(read_file("NEBHELP.IDX"), "strcpy\n19\nstr\n0\nSTR\n36\nab\n19\ncd\n36\ns\n0\n");
}

TEST(build_index, skips_names_that_cannot_match_and_says_where) {
  help_text text;
  text.file = "NEBHELP.TXT";
  // Each entry is its offset, its line and its title; build_index needs no file for them.
  text.entries = {{0, 1, std::string(37, 'n') + ", " + std::string(36, 'm') + ", ok - long"},
                  {50, 4, "caf\x82 - a byte no topic holds"},
                  {90, 9, "ok - again"},
                  {120, 12, " - no names"}};
  const index_build built = build_index(text);
  ASSERT_EQ(built.records.size(), 2u);
  EXPECT_EQ(built.records[0].name, std::string(36, 'm'));
  EXPECT_EQ(built.records[1].name, "ok");
  const std::vector<std::pair<int, std::string>> expected = {
      {1, "name '" + std::string(37, 'n') + "' has 37 characters and can never match"},
      {4, "name 'caf\\x82' holds a byte that no topic can hold"},
      {4, "this entry has no name"},
      {9, "name 'ok' already names the entry on line 1; skipped"},
      {9, "this entry has no name"},
      {12, "this entry has no name"}};
  ASSERT_EQ(built.warnings.size(), expected.size());
  for (std::size_t i = 0; i < expected.size(); ++i) {
    const diagnostic& d = built.warnings[i];
    EXPECT_TRUE(d.warning);
    EXPECT_EQ(d.file, "NEBHELP.TXT");
    EXPECT_EQ(d.line, expected[i].first);
    EXPECT_TRUE(d.message.starts_with(expected[i].second)) << d.message;
  }
  EXPECT_TRUE(built.errors.empty());
}

// Names given for each entry, as the man import gives them, in place of the
// name rule: blanks inside a name kept, the same checks, the same order.
TEST(build_index, takes_the_names_given_for_each_entry) {
  help_text text;
  text.file = "NEBHELP.TXT";
  // By the name rule the last entry would be called "x"; the names given below replace that, so it
  // ends up with none.
  text.entries = {{0, 1, "git - the tool"}, {40, 3, "git-commit - record"}, {90, 5, "x - y"}};
  const std::vector<std::vector<std::string>> names = {
      {"git"}, {"git-commit", "git commit", "git"}, {"tab\there", std::string(37, 'n')}};
  const index_build built = build_index(text, [&](std::size_t e) { return names[e]; });
  std::vector<std::pair<std::string, std::int64_t>> records;
  for (const index_record& r : built.records)
    records.emplace_back(r.name, r.number);
  // "git-commit" and "git commit" both have 10 characters and stay in the order given; the shorter
  // "git" comes last and keeps its first entry.
  const std::vector<std::pair<std::string, std::int64_t>> expected = {
      {"git-commit", 40}, {"git commit", 40}, {"git", 0}};
  EXPECT_EQ(records, expected);
  ASSERT_EQ(built.warnings.size(), 4u) << testing::text_of(built.warnings);
  EXPECT_TRUE(
      built.warnings[0].message.starts_with("name 'git' already names the entry on line 1"));
  EXPECT_TRUE(built.warnings[1].message.starts_with("name 'tab\\x09here' holds a byte"));
  EXPECT_TRUE(built.warnings[2].message.starts_with("name '" + std::string(37, 'n') + "' has 37"));
  EXPECT_TRUE(built.warnings[3].message.starts_with("this entry has no name"));
}

// Eight digits reach the first 100,000,000 bytes: a text of that size is
// indexed, one byte more is refused and the old index kept.
TEST(build_index, a_text_past_what_numbers_reach_keeps_the_old_index) {
  for (const std::int64_t size : {100'000'000, 100'000'001}) {
    SCOPED_TRACE(size);
    scratch_dir dir;
    write_file("NEBHELP.IDX", "old\n0\n");
    {
      // A sparse text, with its last entry as far on as it fits.
      const int fd = ::open("NEBHELP.TXT", O_WRONLY | O_CREAT | O_TRUNC, 0644);
      ASSERT_GE(fd, 0);
      ASSERT_EQ(::write(fd, "#a - first\n", 11), 11);
      // These 10 bytes end the file exactly at the size wanted, with the "#" at size - 9, or
      // 99,999,991 for the smaller text. The gap before them reads as zero bytes, so the leading
      // line feed is needed to put the "#" at the start of a line.
      ASSERT_EQ(::pwrite(fd, "\n#b - far\n", 10, size - 10), 10);
      ::close(fd);
    }
    index_build built;
    diagnostics problems;
    const bool written =
        write_index("NEBHELP.TXT", "NEBHELP.IDX", line_end::as_text, built, problems);
    // std::system returns a wait status, in which 256 is exit status 1: grep found nothing. The
    // last dot of the pattern needs one more character, so NEBHELP.IDX itself does not match.
    EXPECT_EQ(std::system("ls | grep -q 'NEBHELP.IDX.'"), 256) << "no temporary file is left";
    if (size == 100'000'000) {
      EXPECT_TRUE(written) << testing::text_of(problems);
      EXPECT_EQ(read_file("NEBHELP.IDX"), "a\n0\nb\n99999991\n");
      continue;
    }
    EXPECT_FALSE(written);
    ASSERT_EQ(problems.size(), 1u) << testing::text_of(problems);
    EXPECT_EQ(problems[0].file, "NEBHELP.TXT");
    EXPECT_EQ(problems[0].message,
              "is too large (100000001 bytes, more than the 100000000 that an index number of 8 "
              "digits can reach); split it into help sets of that size or less");
    EXPECT_EQ(read_file("NEBHELP.IDX"), "old\n0\n");
  }
}

}  // namespace
}  // namespace nebhelp
