// The parts of a miss that helps: the distance by spelling, the topic's
// word, and which names come nearest, in which order.
#include "lookup/hints.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "lookup/spelling.h"
#include "test_support.h"

namespace nebhelp {
namespace {

TEST(spelling_distance, counts_edits_up_to_the_bound) {
  struct {
    const char* a;
    const char* b;
    int bound, distance;
  } cases[] = {
      {"strcpy", "strcpy", 2, 0},  {"strcyp", "strcpy", 2, 1},   // two neighbours swapped
      {"strcpy", "strncpy", 2, 1}, {"strncpy", "strcpy", 2, 1},  // one put in, one left out
      {"strcpy", "strcmp", 2, 2},  {"grep", "egrep", 1, 1},     {"", "ab", 2, 2},
      {"abcdef", "badcfe", 2, 3},  // three swaps: past the bound, which gives bound + 1
      {"a", "abcdefgh", 3, 4},     // lengths too far apart
      {"--lien", "--line", 1, 1},  {"Make", "make", 1, 1},  // bytes as they are
  };
  for (const auto& c : cases)
    EXPECT_EQ(spelling_distance(c.a, c.b, c.bound), c.distance) << c.a << " / " << c.b;
  // Longer than the rows kept at hand.
  const std::string long_word(70, 'x');
  EXPECT_EQ(spelling_distance(long_word, long_word + "yz", 3), 2);
  EXPECT_EQ(spelling_distance(long_word + "ab", long_word + "ba", 3), 1);
}

TEST(topic_word, ends_where_no_name_goes_on) {
  const std::pair<const char*, const char*> cases[] = {
      {"strcyp(d, s);", "strcyp"},
      {"git-comit -m x", "git-comit"},
      {"std::vectr<int>", "std::vectr"},
      {"python3 x", "python3"},
      {"  x", ""},
  };
  for (const auto& [topic_text, word] : cases)
    EXPECT_EQ(topic_word(topic_text), word) << topic_text;
}

TEST(look_around, nearest_first_each_name_once_and_at_most_nine) {
  testing::scratch_dir dir;
  std::filesystem::create_directories("a");
  std::filesystem::create_directories("b");
  // Names nearer and further from "strcyp", in both sets; the entry
  // positions are those of the records.
  testing::write_file("a/NEBHELP.IDX",
                      "strcat\n1\nstrcpy_s\n2\nstrcmp\n3\nqsort\n4\nSTRCPY\n5\nstrcyp_r\n6\n"
                      "strcyp\n-5\n");
  testing::write_file("b/NEBHELP.IDX",
                      "strcpy\n11\nstrspn\n12\nstrlcpy\n13\nstrcy\n14\nstrncpy\n15\nstrtok\n16\n"
                      "strdup\n17\nstrcasecmp\n18\nstpcpy\n19\nstrsep\n20\n");
  const std::vector<help_set> sets{{"a", "a"}, {"missing", "missing"}, {"b", "b"}};
  const miss_report report = look_around(sets, "strcyp(d, s);");
  std::vector<std::string> names;
  for (const hint& h : report.nearest)
    names.push_back(h.name);
  // One edit, in path order (b's "strcpy" is a's "STRCPY"), a name that the
  // word begins, then two edits, up to nine; "strcyp" gives no entry, and
  // "strspn", "strcpy_s" and "qsort" are too far.
  EXPECT_EQ(names, (std::vector<std::string>{"strcmp", "STRCPY", "strcy", "strcyp_r", "strcat",
                                             "strlcpy", "strncpy", "strdup", "stpcpy"}));
  EXPECT_EQ(report.nearest[1].entry, (set_entry{0, 6}));
  EXPECT_EQ(report.nearest[2].entry, (set_entry{2, 15}));
  EXPECT_EQ(report.errors, (std::vector<int>{0, ENOENT, 0}));
}

// A shell's builtins end their names in a blank: shown and ranked without it,
// and the same name in the next set is not offered again.
TEST(look_around, a_name_that_ends_in_a_blank) {
  testing::scratch_dir dir;
  std::filesystem::create_directories("builtins");
  std::filesystem::create_directories("commands");
  testing::write_file("builtins/NEBHELP.IDX", "kill \n0\n");
  testing::write_file("commands/NEBHELP.IDX", "kill\n0\nkillall\n9\n");
  const miss_report report =
      look_around({{"builtins", "builtins"}, {"commands", "commands"}}, "kil %1");
  ASSERT_EQ(report.nearest.size(), 2u);
  EXPECT_EQ(report.nearest[0].name, "kill");
  EXPECT_EQ(report.nearest[0].entry, (set_entry{0, 1}));
  EXPECT_EQ(report.nearest[1].name, "killall");
}

}  // namespace
}  // namespace nebhelp
