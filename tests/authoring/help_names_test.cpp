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
  EXPECT_TRUE(name_can_match(std::string(30, 'a')));
  EXPECT_FALSE(name_can_match(std::string(31, 'a')));
  EXPECT_FALSE(name_can_match("caf\x82"));
  EXPECT_FALSE(name_can_match("tab\there"));
}

}  // namespace
}  // namespace nebhelp
