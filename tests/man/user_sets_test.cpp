// Which of the user's sets each page named goes to, and what is said of a
// page or a section that none of them can take.
#include "man/user_sets.h"

#include <gtest/gtest.h>

namespace nebhelp {
namespace {

// The sets' folders that got the page, "commands,programming", or "-".
std::string sets_of(const page_placement& placed, const std::string& page) {
  std::string sets;
  for (std::size_t i = 0; i < placed.pages.size(); ++i)
    for (const std::string& p : placed.pages[i])
      if (p == page) sets += (sets.empty() ? "" : ",") + std::string(user_man_sets()[i].folder);
  return sets.empty() ? "-" : sets;
}

std::string messages(const page_placement& placed) {
  std::string out;
  for (const diagnostic& d : placed.problems)
    out += (d.file.empty() ? "" : d.file + ": ") + d.message + "\n";
  return out;
}

const std::string all_sections = "1,8,6,3,2,3type,3posix,3p,5,7";
const std::string none_takes =
    "none of the user's sets takes it (commands: 1, 8, 6; programming: 3, 2, 3type, 3posix, 3p; "
    "conventions: 5, 7); name a set of its own with -C";

TEST(user_sets, each_page_goes_to_the_sets_that_hold_it) {
  std::vector<man_file> files;
  for (const auto& [name, section] :
       std::vector<std::pair<const char*, const char*>>{{"ls", "1"},
                                                        {"printf", "1"},
                                                        {"printf", "3"},
                                                        {"stat", "2"},
                                                        {"stat", "3type"},
                                                        {"passwd", "1"},
                                                        {"passwd", "5"},
                                                        {"Git", "3pm"},
                                                        {"mount", "8"},
                                                        {"regex", "7"},
                                                        {"open", "3posix"},
                                                        {"XOpen", "3"}}) {
    man_file m;
    m.name = name;
    m.section = section;
    files.push_back(m);
  }
  const struct {
    std::vector<std::string> sections;  // --section
    std::string page;
    std::string sets;
    std::string said;
  } cases[] = {
      {{}, "ls", "commands", ""},
      {{}, "printf", "commands,programming", ""},
      {{}, "printf(3)", "programming", ""},
      {{}, "printf(1)", "commands", ""},
      {{}, "stat", "programming", ""},
      {{}, "stat(3)", "programming", ""},  // 3 takes 3type
      {{}, "passwd", "commands,conventions", ""},
      {{}, "mount", "commands", ""},
      {{}, "regex", "conventions", ""},
      {{}, "open", "programming", ""},
      {{}, "LS", "commands", ""},  // without regard to case where no name is the same
      {{}, "xopen", "programming", ""},
      {{"1"}, "printf", "commands", ""},
      {{"3"}, "printf", "programming", ""},
      {{"5", "1"}, "passwd", "commands,conventions", ""},
      {{"3"}, "printf(1)", "-", "printf(1): no such page in section 3\n"},
      {{"8"}, "ls", "-", "ls: no such page in section 8\n"},
      {{}, "nosuch", "-", "nosuch: no such page in section " + all_sections + "\n"},
      {{}, "ls(5)", "-", "ls(5): no such page in section " + all_sections + "\n"},
      // The Perl modules are left out, and a section that no set takes is said so.
      {{}, "Git", "-", "Git: no such page in section " + all_sections + "\n"},
      {{}, "Git(3pm)", "-", "Git(3pm): section 3pm: " + none_takes + "\n"},
      {{}, "ls(9)", "-", "ls(9): section 9: " + none_takes + "\n"},
      {{"9"}, "ls", "-", "--section 9: " + none_takes + "\n"},
      {{"9", "1"}, "ls", "commands", "--section 9: " + none_takes + "\n"},
  };
  for (const auto& c : cases) {
    const page_placement placed = place_pages(files, {c.page}, c.sections);
    EXPECT_EQ(sets_of(placed, c.page), c.sets) << c.page;
    EXPECT_EQ(messages(placed), c.said) << c.page;
  }
}

// Each set is told to look among the sections named that it takes; a
// missing page among found ones is said by its name alone.
TEST(user_sets, looks_where_the_sections_named_say) {
  man_file ls;
  ls.name = "ls";
  ls.section = "1";
  const page_placement placed = place_pages({ls}, {"ls", "nosuch", "ls(9)"}, {"3", "1", "8"});
  EXPECT_EQ(placed.page_sections, (std::vector<std::vector<std::string>>{{"1", "8"}, {"3"}, {}}));
  EXPECT_EQ(placed.pages, (std::vector<std::vector<std::string>>{{"ls"}, {}, {}}));
  EXPECT_EQ(messages(placed),
            "nosuch: no such page in section 1,8,3\nls(9): section 9: " + none_takes + "\n");
}

}  // namespace
}  // namespace nebhelp
