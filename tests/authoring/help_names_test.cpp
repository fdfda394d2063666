// The name rule: the words of a title before its first " - ".
#include "authoring/help_names.h"

#include <gtest/gtest.h>

namespace nebhelp {
namespace {

struct names_case {
  const char* title;
  std::vector<std::string> names;
};

TEST(entry_names, follow_the_title) {
  const names_case cases[] = {
      {"strcpy - copy a string", {"strcpy"}},
      {"stpcpy, strcpy, strcat - copy or catenate a string", {"stpcpy", "strcpy", "strcat"}},
      {"a,b  c,,d - more - and more", {"a", "b", "c", "d"}},
      {"keys and what they do", {"keys"}},
      {"  leading blanks", {"leading"}},
      {"printf, fprintf", {"printf"}},
      {"NEBHELP.IDX - the index", {"NEBHELP.IDX"}},
      {"x-y - a dash inside a name", {"x-y"}},
      {"no-dash-here", {"no-dash-here"}},
      {" - no names before the dash", {}},
      {"", {}},
  };
  for (const names_case& c : cases)
    EXPECT_EQ(entry_names(c.title), c.names) << c.title;
}

TEST(entry_names, fold_only_letters) {
  EXPECT_TRUE(same_name("StrCpy", "strcpy"));
  EXPECT_FALSE(same_name("[x]", "{x}"));
  EXPECT_FALSE(same_name("str", "strcpy"));
  EXPECT_TRUE(name_can_match(std::string(36, 'a'))) << "as long as a given line's topic";
  EXPECT_FALSE(name_can_match(std::string(37, 'a')));
  EXPECT_FALSE(name_can_match("caf\x82"));
  EXPECT_FALSE(name_can_match("tab\there"));
  EXPECT_TRUE(name_can_match("git commit")) << "a command of several words";
}

// Each name in turn against the names before it: the place of the earliest
// one that begins it, whatever the case of its letters, or none.
TEST(name_prefixes, find_the_earliest_that_begins_a_name) {
  constexpr std::size_t none = std::string::npos;
  const std::pair<const char*, std::size_t> names[] = {
      {"strcpy", none},  // nothing before it
      {"str", none},     // a longer name does not begin it
      {"STRCAT", 1},     // folded
      {"strcpy", 0},     // the same name hides it too
      {"s", none},       // four longer names do not begin it
      {"StrCpyX", 0},    // the earliest of strcpy, str, s, strcpy
      {"[x]", none},     // not a letter
      {"{X}", none},     // only a to z fold
      {"[x]y", 6},       // begun by "[x]" alone
  };
  name_prefixes earlier;
  for (std::size_t k = 0; k < std::size(names); ++k) {
    EXPECT_EQ(earliest_prefix(earlier, names[k].first), names[k].second) << names[k].first;
    add_name(earlier, names[k].first, k);
  }
}

}  // namespace
}  // namespace nebhelp
