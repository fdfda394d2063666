// The run over a search path: the walk across sets, the next match at the
// final key, and a miss that helps; checked on the final screen.
#include "lookup/sets.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "lookup/run.h"
#include "services/console.h"
#include "services/memory_host.h"
#include "test_support.h"

namespace nebhelp {
namespace {

using testing::rows_of;
using testing::run_on;
using testing::scratch_dir;
using testing::topic_screen;
using testing::write_file;

// Both are key codes as the host hands them over. The tests give tab as next_key, and a run that
// ends at enter returns 13 as its status.
constexpr int tab = 9, enter = 13;

// One entry may carry several names; each name gets a record of its own that points to the same
// title line.
struct fixture_entry {
  std::vector<std::string> names;
  std::string title;
};

// A help set in dir: each entry "#TITLE" and one body line, indexed under
// its names in the order given, and then the records of `more`.
void make_set(const std::string& dir, const std::vector<fixture_entry>& entries,
              const std::string& more = "") {
  // A directory that is already there is no error, so a test may call this again to replace a set
  // that SetUp made.
  std::filesystem::create_directories(dir);
  std::string text, index;
  for (const fixture_entry& e : entries) {
    // The number is the size of the text before this entry is added, which is the byte position of
    // its "#". In set a the first entry takes 13 + 20 bytes, so the records are "printf", 0 and
    // "kill", 33.
    for (const std::string& name : e.names)
      index += name + "\n" + std::to_string(text.size()) + "\n";
    // This must come after the records above, or they would point to the end of the entry.
    text += "#" + e.title + "\nbody of " + e.title + "\n";
  }
  write_file(dir + "/NEBHELP.TXT", text);
  // The records of `more` come last, so they can repeat a name or a position that the entries have
  // already used.
  write_file(dir + "/NEBHELP.IDX", index + more);
}

// The title row with the mark at its right, in the 79 columns of 80 that the mark may use.
std::string marked(const std::string& row, const std::string& mark) {
  // "NEBHELP w in terms" has 18 characters and "1/1 terms" 9, so 52 blanks go between them. Row
  // and mark together must not pass 79: the subtraction is unsigned and would wrap to a huge
  // count.
  return row + std::string(79 - row.size() - mark.size(), ' ') + mark;
}

// The same string fills both fields of a help_set, so the screens name a set just as the test
// wrote its directory: "1/3 many", "Searched: a".
std::vector<help_set> sets_of(const std::vector<std::string>& dirs) {
  std::vector<help_set> sets;
  for (const std::string& d : dirs)
    sets.push_back({d, d});
  return sets;
}

// The first rows of the final screen of a run on a topic.
std::vector<std::string> shown(const std::string& topic_text, const run_options& options,
                               std::vector<int> keys = {enter}, std::size_t rows = 3) {
  // Only the screen left at the end of the run is read; what came before it, such as the entry
  // shown ahead of a Tab, is gone.
  auto all = rows_of(run_on(topic_screen(topic_text), std::move(keys), options).shown);
  // This cuts the list to the rows asked for, so a case need not spell out the empty rest of the
  // screen.
  all.resize(rows);
  return all;
}

// The directories that most cases search. Each is made to hit or miss in one particular way, and a
// test may add sets or rewrite one, since SetUp builds them again for every test.
class path_run : public ::testing::Test {
 protected:
  void SetUp() override {
    make_set("a", {{{"printf"}, "printf in a"}, {{"kill"}, "kill in a"}});
    make_set("b", {{{"printf"}, "printf in b"}, {{"grep"}, "grep in b"}});
    // The directory exists but has no NEBHELP.IDX. The name "missing" in the cases is one that is
    // never created at all, and both must be passed over alike.
    std::filesystem::create_directories("no_index");
    make_set("no_entry", {{{"grep"}, "grep in no_entry"}});
    // This replaces the index that make_set wrote and leaves the text. The record for printf now
    // has a number below 0, which leads to no entry, while grep at 0 stays good.
    write_file("no_entry/NEBHELP.IDX", "printf\n-5\ngrep\n0\n");
    // "tar -x" reaches past the first word of a topic, and "ex" is only the beginning of "exit".
    // These are the two sides of the rule for when an earlier set must give way to a later one.
    make_set("short", {{{"tar -x"}, "tar -x in short"}, {{"ex"}, "ex in short"}});
    make_set("whole", {{{"exit"}, "exit in whole"}, {{"tar"}, "tar in whole"}});
  }
  // A member is built before SetUp runs and destroyed after the test body, so the scratch
  // directory is in place for as long as relative names such as "a" are used.
  scratch_dir dir;
};

// No match rule is given, so these cases pin down the default one. There the beginning of a word
// does count as a match, but a later set that has the word whole is preferred to it: "ex" loses to
// "exit" in whole and wins where only a follows.
TEST_F(path_run, walks_the_sets_in_order) {
  struct {
    const char* name;
    std::vector<std::string> path;
    const char* topic;
    std::vector<std::string> rows;
  } cases[] = {
      {"the first set that holds it wins", {"a", "b"}, "printf(x);", {"NEBHELP printf in a"}},
      {"the path's order decides", {"b", "a"}, "printf(x);", {"NEBHELP printf in b"}},
      {"a miss goes on to the next set", {"a", "b"}, "grep -r x", {"NEBHELP grep in b"}},
      {"sets without an index are passed over",
       {"missing", "no_index", "b"},
       "grep",
       {"NEBHELP grep in b"}},
      {"a set whose first record gives no entry does not hold it",
       {"no_entry", "a"},
       "printf",
       {"NEBHELP printf in a"}},
      {"a name inside the topic's first word gives way to a later set's whole word",
       {"short", "a", "whole"},
       "exit(1);",
       {"NEBHELP exit in whole"}},
      {"where no later set takes the word whole, the first that holds it",
       {"short", "a"},
       "exit(1);",
       {"NEBHELP ex in short"}},
      {"a name past the first word holds the topic",
       {"short", "whole"},
       "tar -xzf f",
       {"NEBHELP tar -x in short"}},
      {"Not found when no set holds it", {"a", "b"}, "zzz", {"NEBHELP Not found"}},
      {"the index message only when no set has an index",
       {"missing", "no_index"},
       "printf",
       {"NEBHELP *** NEBHELP.IDX not found ***", "Not found"}},
  };
  for (const auto& c : cases) {
    // The options are built anew for each case with nothing but the path set, so neither hints nor
    // a mark add to the rows compared.
    auto rows = shown(c.topic, {.sets = sets_of(c.path)});
    // The list is cut to as many rows as the case gives. Most cases look at the title row alone;
    // the index message needs the second row too, where "Not found" stands.
    rows.resize(c.rows.size());
    EXPECT_EQ(rows, c.rows) << c.name;
  }
}

// Under whole_words a name must end where a word of the topic ends. So "w" takes "w -h" but
// neither "wc -l" nor "wgte", which the default rule would give to "w" where no set has the word
// whole.
TEST_F(path_run, whole_words_walk_the_sets_for_a_name_that_ends_a_word) {
  // terms comes first in the paths and holds the names that could wrongly win: a one-letter name,
  // a bare "--", and "head" in the other case than the "HEAD" of posix.
  make_set("terms", {{{"w"}, "w in terms"}, {{"--"}, "-- in terms"}, {{"head"}, "head in terms"}});
  make_set("posix", {{{"HEAD"}, "HEAD in posix"}, {{"wc"}, "wc in posix"}});
  struct {
    const char* name;
    std::vector<std::string> path;
    const char* topic;
    std::vector<std::string> rows;
  } cases[] = {
      {"the first set that holds it wins", {"a", "b"}, "printf(x);", {"NEBHELP printf in a"}},
      {"a short name of an earlier set no longer hides a later one's",
       {"terms", "posix"},
       "wc -l",
       {"NEBHELP wc in posix"}},
      {"a word that no set holds whole is a miss, with its hints",
       {"terms", "posix"},
       "wgte",
       {"NEBHELP Not found", "", "Topic: \"wgte\""}},
      {"an index term is no ordinary word", {"terms"}, "--version", {"NEBHELP Not found"}},
      {"the topic's own case in a later set",
       {"terms", "posix"},
       "HEAD",
       {"NEBHELP HEAD in posix"}},
      {"and the first set's where that is its case",
       {"terms", "posix"},
       "head -n1",
       {"NEBHELP head in terms"}},
      {"a command's option in combined short ones",
       {"terms", "short"},
       "tar -xzf f",
       {"NEBHELP tar -x in short"}},
  };
  for (const auto& c : cases) {
    // Hints are on so that a miss shows its topic in the third row, which proves that "wgte" was
    // reported as a miss and not only left without an entry.
    auto rows =
        shown(c.topic, {.sets = sets_of(c.path), .hints = true, .match = match_rule::whole_words});
    rows.resize(c.rows.size());
    EXPECT_EQ(rows, c.rows) << c.name;
  }
  // Tab goes through the names that end a word only.
  const run_options tab_on{
      .sets = sets_of({"terms", "posix"}), .next_key = tab, .match = match_rule::whole_words};
  // "wc" of posix does not match the topic "w -h", so there is one match, and Tab wraps from it to
  // itself. A count of 2 here would mean that the next key uses a looser rule than the first
  // lookup.
  EXPECT_EQ(rows_of(run_on(topic_screen("w -h"), {tab, enter}, tab_on).shown)[0],
            marked("NEBHELP w in terms", "1/1 terms"));
}

TEST_F(path_run, the_next_key_shows_the_next_match_and_wraps_round) {
  // "print" does not take the word "printf", and an entry under a name
  // twice counts once.
  make_set("many",
           {{{"printf", "print"}, "printf first"},
            {{"print"}, "print alone"},
            {{"printf"}, "printf second"}},
           "printf\n0\n");
  // no_index stands between the two sets that have matches, so the count must step over it: two
  // entries of many and one of b make 3.
  const run_options options{.sets = sets_of({"many", "no_index", "b"}), .next_key = tab};
  // The place in this array is the number of presses. The third press goes past the last match, so
  // the fourth row is the first one again.
  const std::string cases[] = {
      marked("NEBHELP printf first", "1/3 many"),
      marked("NEBHELP printf second", "2/3 many"),
      marked("NEBHELP printf in b", "3/3 b"),
      marked("NEBHELP printf first", "1/3 many"),
  };
  for (int presses = 0; presses < 4; ++presses) {
    // The parentheses matter: they make a vector of that many tabs, where braces would make one of
    // two elements, the count and the tab.
    std::vector<int> keys(static_cast<std::size_t>(presses), tab);
    keys.push_back(enter);
    const auto r = run_on(topic_screen("printf(\"%d\", x);"), keys, options);
    EXPECT_EQ(rows_of(r.shown)[0], cases[presses]) << presses << " presses";
    EXPECT_EQ(r.status, enter);
    // One read for each Tab and one for the final Enter; more would mean that showing another
    // match waits for a key of its own.
    EXPECT_EQ(r.key_reads, presses + 1);
  }
  // Without the option, and on a miss, the key ends the run as any key does.
  EXPECT_EQ(run_on(topic_screen("printf"), {tab, enter}, {.sets = options.sets}).status, tab);
  EXPECT_EQ(run_on(topic_screen("zzz"), {tab, enter}, options).status, tab);
}

// Records each screen shown; the first time, before it returns, rewrites set
// b, as if the sets were still being read when the screen went up.
class first_screen_host : public memory_host {
 public:
  using memory_host::memory_host;
  // The rewrite of b happens inside the call, so whatever the run reads after its first screen
  // sees the new index with two entries for printf. A run that counted before showing anything
  // would find one there.
  void present(const screen& now) override {
    memory_host::present(now);
    // This test must come before the push_back below; after it the list is never empty, and the
    // rewrite would not happen.
    if (screens.empty())
      make_set("b", {{{"printf"}, "printf in b"}, {{"printf"}, "printf again in b"}});
    screens.push_back(rows_of(now));
  }
  std::vector<std::vector<std::string>> screens;
};

TEST_F(path_run, the_entry_is_shown_before_the_matches_are_counted) {
  // The count is of the sets as they are after the first screen: 1 in a, 2 in b.
  const std::string body_line = "a long entry's line";
  // make_set supplies the index and the directory; the text is then replaced by a longer one. The
  // title still starts at byte 0, so the record stays right.
  make_set("long", {{{"printf"}, "printf long"}});
  std::string text = "#printf long\n";
  for (int i = 0; i < 30; ++i)
    text += body_line + "\n";
  // A title and 30 lines do not fit on one screen, so the run stops at a pause before the end of
  // the entry, and the mark has to appear there already.
  write_file("long/NEBHELP.TXT", text);
  struct {
    const char* name;
    std::vector<std::string> path;
    std::string title_row, mark;
  } cases[] = {
      {"at the final wait", {"a", "b"}, "NEBHELP printf in a", "1/3 a"},
      {"at a long entry's first pause", {"long", "a", "b"}, "NEBHELP printf long", "1/4 long"},
  };
  for (const auto& c : cases) {
    // The host of the case before has rewritten b with two matches. Without this reset the second
    // case would start from them and no longer show when the count is made.
    make_set("b", {{{"printf"}, "printf in b"}});
    // The long entry needs one Enter for the pause and one for the end; the short one ends at the
    // first.
    first_screen_host host(topic_screen("printf(x);"), {enter, enter});
    // The console has to be tied to this host before run_help, which is given no host of its own.
    init_console(host);
    run_help({.sets = sets_of(c.path), .next_key = tab});
    // An assertion that stops the test, because the next line takes the first two screens by
    // index.
    ASSERT_GE(host.screens.size(), 2u) << c.name;
    std::vector<std::string> first = host.screens[0], marked_screen = host.screens[1];
    EXPECT_EQ(first[0], c.title_row) << c.name << ": shown without the mark";
    EXPECT_EQ(marked_screen[0], marked(c.title_row, c.mark)) << c.name;
    // With the title row made equal, comparing the whole lists shows that no other row changed
    // when the mark was drawn.
    marked_screen[0] = first[0];
    EXPECT_EQ(marked_screen, first) << c.name << ": the mark alone is added";
  }
  // The cursor and colour come back after the mark: the page after the pause,
  // which scrolls the title away, ends as it does without the option.
  const screen with_mark = console_screen();
  // The console still holds the last screen of the loop's final case, which is the long entry. A
  // case added after that one would change what is compared here.
  EXPECT_EQ(with_mark, run_on(topic_screen("printf(x);"), {enter, enter},
                              {.sets = sets_of({"long", "a", "b"})})
                           .shown);
}

TEST_F(path_run, every_match_of_a_name_indexed_a_million_times_comes_once) {
  // Each match once looked through all those before it: minutes for these,
  // which ctest's timeout stops.
  constexpr std::int32_t n = 1 << 20;
  // Every number from 0 to n - 1 is written twice under the same name, so half of the 2,097,152
  // records are repeats that must be dropped.
  std::string index;
  for (int copy = 0; copy < 2; ++copy)
    for (std::int32_t i = 0; i < n; ++i)
      index += "printf\n" + std::to_string(i) + "\n";
  make_set("many", {});
  // This replaces the empty index that make_set wrote; the call there is needed for the directory.
  write_file("many/NEBHELP.IDX", index);
  const auto matches = all_matches(sets_of({"many", "b"}), "printf");
  ASSERT_EQ(matches.size(), static_cast<std::size_t>(n) + 1);
  // Positions are the index's number plus 1, so the last new match, number 1048575, gives 1048576,
  // which is n. It stands at n - 1 only if the matches keep the order of the index.
  EXPECT_EQ(matches[n - 1].entry_position, n);
  // The one match of b comes after all those of many, and its set is the place of b in the path.
  EXPECT_EQ(matches[n].set, 1u);
}

TEST_F(path_run, the_mark_goes_below_a_title_that_leaves_no_room) {
  // "NEBHELP " and 66 letters fill 74 columns, and the mark "1/1 long" needs 8 more, which passes
  // the 79 it may use. It then takes the empty row under the title, and the body stays where it
  // was.
  const std::string title(66, 't');
  make_set("long", {{{"x"}, title}});
  const auto rows = shown("x", {.sets = sets_of({"long"}), .next_key = tab});
  EXPECT_EQ(rows[0], "NEBHELP " + title);
  EXPECT_EQ(rows[1], marked("", "1/1 long"));
  EXPECT_EQ(rows[2], "body of " + title);
}

TEST_F(path_run, a_miss_with_hints_says_what_and_where_and_offers_names) {
  // Set b is replaced to add a second name near the mistyped topic; its capital shows that
  // nearness ignores case while the list keeps the name as indexed.
  make_set("b", {{{"printf"}, "printf in b"}, {{"Print"}, "print in b"}, {{"grep"}, "grep in b"}});
  // no_index is on the path but must not appear under "Searched", which names the sets that had an
  // index to look in. printf is in both a and b and is offered once.
  const run_options options{.sets = sets_of({"a", "no_index", "b"}), .hints = true};
  const std::vector<std::string> report{"NEBHELP Not found",
                                        "",
                                        "Topic: \"prinft(x);\"",
                                        "Searched: a",
                                        "          b",
                                        "Nearest names:",
                                        "  1 printf",
                                        "  2 Print",
                                        "Press 1 to 2 for that entry."};
  EXPECT_EQ(shown("prinft(x);", options, {enter}, report.size()), report);
  // The digit picks from the list of the miss, so "2" leads to the entry indexed as "Print", whose
  // title is "print in b"; Enter then ends that entry's wait.
  EXPECT_EQ(shown("prinft(x);", options, {'2', enter}, 1)[0], "NEBHELP print in b");
  // Only two names are offered, so 3 is an ordinary key and ends the run with its own code as the
  // status.
  EXPECT_EQ(run_on(topic_screen("prinft"), {'3'}, options).status, '3') << "no third name";
  screen nothing = topic_screen("");
  nothing.cells[0] = 0;  // nothing printable under the cursor
  const auto miss = rows_of(run_on(nothing, {enter}, options).shown);
  EXPECT_EQ(miss[2], "No word under the cursor.");
  EXPECT_EQ(rows_of(run_on(topic_screen("   "), {enter}, options).shown)[2],
            "No word under the cursor.")
      << "blanks under the cursor, as a program that shows no cursor on a word leaves";
  EXPECT_EQ(miss[3],
            "In tmux or GNU screen, copy mode's cursor can pick one: press the key there.");
}

TEST_F(path_run, hints_name_what_cannot_be_read_and_how_to_make_a_set) {
  // A directory stands where the index should be: the name exists, so this is not a set without an
  // index, and the hints must say why it cannot be read.
  std::filesystem::create_directories("bad_index/NEBHELP.IDX");
  make_set("bad_text", {{{"printf"}, "printf"}});
  // The file has to go first, because a directory cannot be created under a name that a file
  // holds. The index stays good, so the lookup succeeds and only the text fails.
  std::filesystem::remove("bad_text/NEBHELP.TXT");
  std::filesystem::create_directories("bad_text/NEBHELP.TXT");
  const auto hints = [](std::vector<std::string> dirs) {
    return run_options{.sets = sets_of(dirs), .hints = true};
  };
  EXPECT_EQ(shown("printf", hints({"missing", "."}), {enter}, 7),
            (std::vector<std::string>{"NEBHELP *** NEBHELP.IDX not found ***", "Not found", "",
                                      "Topic: \"printf\"", "No help set in: missing",
                                      "                . (the current directory)",
                                      "Make help sets from the man pages with: nebhelp-man"}));
  // Row 3 comes after the title, the empty row and the topic, and it is where "Searched" stands
  // when all indexes can be read.
  EXPECT_EQ(shown("zzz", hints({"bad_index", "b"}), {enter}, 5)[3],
            "bad_index/NEBHELP.IDX cannot be read: not a regular file");
  EXPECT_EQ(shown("printf", hints({"bad_text"}), {enter}, 1)[0],
            "NEBHELP *** bad_text/NEBHELP.TXT cannot be read: not a regular file ***");
  // The same failure with hints off must keep the plain message, without the path or the reason.
  EXPECT_EQ(shown("printf", {.sets = sets_of({"bad_text"})}, {enter}, 1)[0],
            "NEBHELP *** NEBHELP.TXT not found ***")
      << "without hints, as a set alone shows it";
}

}  // namespace
}  // namespace nebhelp
