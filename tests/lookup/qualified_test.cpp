// Names in code with their qualifiers: which names a row gives for the
// cursor, and the run that finds the longest a set holds.
#include "lookup/qualified.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "lookup/run.h"
#include "test_support.h"

namespace nebhelp {
namespace {

using testing::rows_of;
using testing::run_on;
using testing::scratch_dir;
using testing::topic_screen;
using testing::write_file;

// Each name as the part of its topic that it must take.
std::vector<std::string> names_of(const std::vector<qualified_topic>& topics) {
  std::vector<std::string> names;
  for (const qualified_topic& t : topics)
    names.push_back(t.text.substr(0, t.name_length));
  return names;
}

TEST(qualified_topics, takes_the_qualifiers_wherever_the_cursor_is) {
  const std::vector<std::string> join{"os.path.join", "path.join", "join"};
  const std::vector<std::string> vector{"std::vector", "vector"};
  struct {
    const char* name;
    const char* row;
    std::size_t cursor;
    std::vector<std::string> names;
  } cases[] = {
      {"on the first part", "x = os.path.join(a, b)", 4, join},
      {"on a middle part", "x = os.path.join(a, b)", 9, join},
      {"on the last part", "x = os.path.join(a, b)", 14, join},
      {"on a dot", "x = os.path.join(a, b)", 6, join},
      {"just right of the name", "x = os.path.join(a, b)", 16, join},
      {"on either colon", "std::vector<int> v;", 3, vector},
      {"on the second colon", "std::vector<int> v;", 4, vector},
      {"a template ends it", "std::vector<int> v;", 7, vector},
      {"four parts",
       "auto t = std::chrono::steady_clock::now();",
       11,
       {"std::chrono::steady_clock::now", "chrono::steady_clock::now", "steady_clock::now", "now"}},
      {"a member of an object", "n = self.items()", 6, {"self.items", "items"}},
      {"digits inside names", "utf8.decode2(b)", 6, {"utf8.decode2", "decode2"}},
      {"a qualified name too long for a topic gives its shorter ones",
       "aaaaaaaaaaaaaaaaaaaa.bbbbbbbbbbbb.c",
       34,
       {"bbbbbbbbbbbb.c", "c"}},
      {"no qualifier: the captured topic stands", "printf(\"%d\", x);", 2, {}},
      {"a number is no name", "x = 3.14", 6, {}},
      {"nor a leading global qualifier", "::printf(x)", 3, {}},
      {"the arrow is no qualifier", "p->push_back(x)", 5, {}},
      {"a lone colon is no qualifier", "case a:b", 6, {}},
      {"on a blank between words", "os.path  join", 8, {}},
      {"past the row", "os.path", 40, {}},
  };
  for (const auto& c : cases)
    EXPECT_EQ(names_of(qualified_topics(c.row, c.cursor)), c.names) << c.name;
}

TEST(qualified_topics, each_topic_goes_on_with_the_row) {
  const auto topics = qualified_topics("r = re.sub(p, s)", 8);
  ASSERT_EQ(topics.size(), 2u);
  EXPECT_EQ(topics[0].text, "re.sub(p, s)");
  EXPECT_EQ(topics[1].text, "sub(p, s)");
}

constexpr int tab = 9, enter = 13;

// A set in dir whose entries are titled by their first name, each entry's
// names in the order given.
void make_set(const std::string& dir, const std::vector<std::vector<std::string>>& entries) {
  std::filesystem::create_directories(dir);
  std::string text, index;
  for (const auto& names : entries) {
    for (const std::string& name : names)
      index += name + "\n" + std::to_string(text.size()) + "\n";
    text += "#" + names[0] + " in " + dir + "\nbody\n";
  }
  write_file(dir + "/NEBHELP.TXT", text);
  write_file(dir + "/NEBHELP.IDX", index);
}

class qualified_run : public ::testing::Test {
 protected:
  void SetUp() override {
    make_set("commands", {{"join"}, {"std"}});
    // As the import names them: each name once, a page whose names are all
    // taken by what it belongs to.
    make_set("cpp", {{"std::vector::push_back", "vector::push_back", "push_back"},
                     {"std::vector"},
                     {"std::deque::push_back", "deque::push_back"},
                     {"std::move", "move"},
                     {"std::move (algorithm)", "move (algorithm)"}});
    make_set("python", {{"os.path.join", "path.join"}, {"dict.items", "items"}, {"os"}});
  }
  std::string title(const char* row, int cursor, const std::vector<help_set>& sets,
                    bool qualified = true, std::vector<int> keys = {enter}) {
    screen start = topic_screen(row);
    start.cursor_x = cursor;
    const auto shown = run_on(start, std::move(keys), {.sets = sets, .qualified = qualified}).shown;
    return rows_of(shown)[0];
  }
  scratch_dir dir;
  const std::vector<help_set> path{{"commands", "commands"}, {"python", "python"}, {"cpp", "cpp"}};
};

TEST_F(qualified_run, finds_the_longest_name_that_a_set_holds) {
  struct {
    const char* name;
    const char* row;
    int cursor;
    const char* title;
  } cases[] = {
      {"the whole name, from its first part", "p = os.path.join(a, b)", 4,
       "NEBHELP os.path.join in python"},
      {"the whole name, from its last part", "p = os.path.join(a, b)", 13,
       "NEBHELP os.path.join in python"},
      {"a later set's whole name beats an earlier set's part", "std::vector<int> v;", 1,
       "NEBHELP std::vector in cpp"},
      {"then the shorter ones from the right", "n = self.items()", 10,
       "NEBHELP dict.items in python"},
      {"a member of a template's object", "v.push_back(x);", 3,
       "NEBHELP std::vector::push_back in cpp"},
      {"the last part alone by the path's rule", "x.join(y)", 3, "NEBHELP join in commands"},
      {"nothing held: Not found", "a.zzz()", 3, "NEBHELP Not found"},
      {"a qualified name that no set holds, nor its last part", "os.getcwd()", 4,
       "NEBHELP Not found"},
      {"a name without qualifiers as captured", "import os", 8, "NEBHELP os in python"},
  };
  for (const auto& c : cases)
    EXPECT_EQ(title(c.row, c.cursor, path), c.title) << c.name;
}

TEST_F(qualified_run, stays_exact_unless_asked) {
  // The exact run takes the topic from the word's start, and the first set
  // whose record begins it wins.
  EXPECT_EQ(title("p = os.path.join(a, b)", 13, path, false), "NEBHELP join in commands");
  EXPECT_EQ(title("std::vector<int> v;", 1, path, false), "NEBHELP std in commands");
}

TEST_F(qualified_run, the_next_key_goes_through_the_forms_of_the_name) {
  const run_options options{.sets = path, .next_key = tab, .qualified = true};
  struct {
    const char* name;
    const char* row;
    int cursor;
    std::vector<std::string> titles;  // after no Tab, one, two...
  } cases[] = {
      {"a member's name: the classes' members of that name",
       "v.push_back(x);",
       3,
       {"std::vector::push_back in cpp  1/2 cpp", "std::deque::push_back in cpp  2/2 cpp",
        "std::vector::push_back in cpp  1/2 cpp"}},
      {"a qualified name: its own entry alone, not std::vector's",
       "std::vector::push_back(x)",
       14,
       {"std::vector::push_back in cpp  1/1 cpp"}},
      {"a name that a set tells apart by what it belongs to",
       "std::move(a)",
       6,
       {"std::move in cpp  1/2 cpp", "std::move (algorithm) in cpp  2/2 cpp"}},
  };
  for (const auto& c : cases)
    for (std::size_t presses = 0; presses < c.titles.size(); ++presses) {
      screen start = topic_screen(c.row);
      start.cursor_x = c.cursor;
      std::vector<int> keys(presses, tab);
      keys.push_back(enter);
      std::string row = rows_of(run_on(start, keys, options).shown)[0];
      // The title, then the mark at the row's right.
      const std::size_t gap = row.find("  ", 8);
      if (gap != std::string::npos)
        row = row.substr(8, gap - 8) + "  " + row.substr(row.find_first_not_of(' ', gap));
      EXPECT_EQ(row, c.titles[presses]) << c.name << ", " << presses << " presses";
    }
}

}  // namespace
}  // namespace nebhelp
