// The parts of a miss that helps: the distance by spelling, the topic's
// word, and which names come nearest, in which order.
#include "lookup/hints.h"

#include <gtest/gtest.h>

#include <algorithm>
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

// The sets of tests/fixtures/hints: names of a programming and a commands
// set as an import gives them, longest first, and a few of both kinds more.
std::vector<help_set> fixture_sets() {
  const std::string dir = std::string(NEBHELP_SOURCE_DIR) + "/tests/fixtures/hints/";
  return {{dir + "programming", "programming"}, {dir + "commands", "commands"}};
}

std::string nearest_names(const miss_report& report) {
  std::string names;
  for (const hint& h : report.nearest)
    names += (names.empty() ? "" : "|") + h.name + "@" + std::to_string(h.entry.set) + ":" +
             std::to_string(h.entry.entry_position);
  return names;
}

TEST(look_around, ranks_a_fixture_as_before) {
  const std::pair<const char*, const char*> cases[] = {
      {"strcyp(d, s);",
       "strcmp@0:9601|strcpy@0:9801|strncpy@0:8101|strncmp@0:8201|strcspn@0:8301|strchr@0:9701|"
       "strcat@0:9901"},
      {"prinft", "printf@0:10201|fprintf@0:8701|sprintf@0:8801"},
      {"memcyp", "memcmp@0:9101|memcpy@0:9201|memccpy@0:7201|mempcpy@0:7901"},
      {"mkdri -p", "mkdir@0:10501"},
      {"gti", "git@1:18501"},
      {"pytohn3", "python3@1:18001"},
      {"l",
       "ls@1:19101|ls --dereference-command-line@1:4001|ls --group-directories-first@1:5101|"
       "lsb_release --description@1:8501|lslogins --acc-expiration@1:8601|lslogins "
       "--colon-separate@1:8701|lslocks --noinaccessible@1:9201|ls --hide-control-chars@1:9401|ls "
       "--show-control-chars@1:9501"},
      {"x86_64-linux-gnu-dwp --verbos",
       "x86_64-linux-gnu-dwp --verbose@1:101|x86_64-linux-gnu-dwp --version@1:301"},
      {"pthread_mutex_consistant", "pthread_mutex_consistent@0:801"},
      {"EXIT_SUCESS", "EXIT_SUCCESS@0:3601"},
      {"strerror_", "strerror_r@0:5501|strerror_l@0:5601"},
      {"zzzzzz", ""},
  };
  for (const auto& [topic_text, names] : cases)
    EXPECT_EQ(nearest_names(look_around(fixture_sets(), topic_text)), names) << topic_text;
}

// The digests in the cache give the same names as the indexes, are made again
// when an index changes, and one that is torn or not of this index is not read.
TEST(look_around, digests_in_the_cache_serve_until_the_index_changes) {
  testing::scratch_dir dir;
  std::vector<help_set> sets;
  for (const help_set& s : fixture_sets()) {
    std::filesystem::copy(s.directory, s.name);
    sets.push_back({s.name, s.name});
  }
  const std::string before = nearest_names(look_around(sets, "strcyp"));
  ASSERT_EQ(nearest_names(look_around(sets, "strcyp", "cache")), before);
  std::vector<std::string> digests;
  for (const auto& e : std::filesystem::directory_iterator("cache"))
    digests.push_back(e.path());
  ASSERT_EQ(digests.size(), 2u) << "a digest for each set";
  EXPECT_EQ(std::filesystem::status("cache").permissions() & std::filesystem::perms::all,
            std::filesystem::perms::owner_all);
  // A name changed in place in the digests shows that they, not the indexes, were read.
  for (const std::string& d : digests) {
    std::string bytes = testing::read_file(d);
    for (std::size_t at = bytes.find("strcmp"); at != std::string::npos;
         at = bytes.find("strcmp", at))
      bytes.replace(at, 6, "strcmq");
    testing::write_file(d, bytes);
  }
  EXPECT_NE(nearest_names(look_around(sets, "strcyp", "cache")).find("strcmq"), std::string::npos);
  // A changed index makes its digest again.
  testing::write_file("programming/NEBHELP.IDX", "strcyp_x\n1\nstrcmp\n7\n");
  EXPECT_EQ(nearest_names(look_around(sets, "strcyp", "cache")),
            nearest_names(look_around(sets, "strcyp")));
  EXPECT_EQ(nearest_names(look_around(sets, "strcyp", "cache")).substr(0, 8), "strcmp@0");
  // Torn digests are passed over and made again.
  for (const std::string& d : digests)
    std::filesystem::resize_file(d, std::filesystem::file_size(d) - 3);
  EXPECT_EQ(nearest_names(look_around(sets, "strcyp", "cache")),
            nearest_names(look_around(sets, "strcyp")));
  EXPECT_EQ(nearest_names(look_around(sets, "strcyp", "cache")),
            nearest_names(look_around(sets, "strcyp")));
}

// A digest's names are read in pieces, those close together at once: near
// names side by side, a little apart, and further apart than a piece holds
// come out as from the index, in the same order.
TEST(look_around, a_digest_read_in_pieces_gives_the_names_of_the_index) {
  testing::scratch_dir dir;
  std::filesystem::create_directory("set");
  const std::string filler = "a_filler_name_that_no_hint_is_near_";
  std::string index;
  int position = 1;
  auto add = [&](const std::string& name) {
    index += name + "\n" + std::to_string(position++) + "\n";
  };
  // Fillers between the near names: none, 30 (about 1.2 KB), 3,000 (about 130 KB).
  for (const int fillers : {0, 0, 30, 0, 3000, 1, 30, 3000, 0}) {
    for (int i = 0; i < fillers; ++i)
      add(filler + std::to_string(i));
    add("strcp" + std::string(1, static_cast<char>('a' + position % 26)));
  }
  testing::write_file("set/NEBHELP.IDX", index);
  const std::vector<help_set> sets{{"set", "set"}};
  const std::string from_index = nearest_names(look_around(sets, "strcpz"));
  EXPECT_EQ(std::count(from_index.begin(), from_index.end(), '|'), 8) << from_index;
  EXPECT_EQ(nearest_names(look_around(sets, "strcpz", "cache")), from_index) << "digest made";
  EXPECT_EQ(nearest_names(look_around(sets, "strcpz", "cache")), from_index) << "digest read";
}

}  // namespace
}  // namespace nebhelp
