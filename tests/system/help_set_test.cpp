// Where a help set is found without a setting: the directories in their
// order, and the first that holds an index.
#include "system/help_set.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "test_support.h"

namespace nebhelp {
namespace {

// The variables' values and the program's path are passed as arguments, so the cases do not depend
// on the environment of the test run.
TEST(help_set, directories_in_order) {
  struct {
    const char* name;
    // A null pointer stands for an unset variable; the last case shows that an empty home adds no
    // directory either.
    const char* xdg;
    const char* home;
    std::vector<std::string> dirs;
  } cases[] = {
      {"XDG_DATA_HOME first",
       "/data",
       "/home/u",
       {".", "/data/nebhelp", "/opt/p/bin/../share/nebhelp"}},
      {"HOME without XDG_DATA_HOME",
       nullptr,
       "/home/u",
       {".", "/home/u/.local/share/nebhelp", "/opt/p/bin/../share/nebhelp"}},
      {"a relative XDG_DATA_HOME is ignored",
       "data",
       "/home/u",
       {".", "/home/u/.local/share/nebhelp", "/opt/p/bin/../share/nebhelp"}},
      {"neither", nullptr, "", {".", "/opt/p/bin/../share/nebhelp"}},
  };
  for (const auto& c : cases)
    EXPECT_EQ(help_set_dirs(c.xdg, c.home, "/opt/p/bin/nebhelp"), c.dirs) << c.name;
  // With no program path there is no share directory to derive, which leaves the current one.
  EXPECT_EQ(help_set_dirs(nullptr, nullptr, ""), std::vector<std::string>{"."});
}

TEST(help_set, the_first_directory_with_an_index_wins) {
  testing::scratch_dir dir;
  // The last path makes NEBHELP.IDX itself a directory, which must not count as an index.
  for (const char* d : {"empty", "text_only", "a", "b", "idx_dir/NEBHELP.IDX"})
    std::filesystem::create_directories(d);
  testing::write_file("text_only/NEBHELP.TXT", "#x\n");
  // Empty files are enough, as the search does not depend on what an index holds.
  testing::write_file("a/NEBHELP.IDX", "");
  testing::write_file("b/NEBHELP.IDX", "");
  // Both a and b hold an index, so the order given decides; the next check swaps them and starts
  // with a directory that does not exist.
  EXPECT_EQ(find_help_set({"empty", "text_only", "idx_dir", "a", "b"}), "a");
  EXPECT_EQ(find_help_set({"missing", "b", "a"}), "b");
  EXPECT_EQ(find_help_set({"empty", "idx_dir"}), std::nullopt);
}

}  // namespace
}  // namespace nebhelp
