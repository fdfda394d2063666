// The entries that hold given words: in names or title, every word, each
// entry once, in path order.
#include "lookup/listing.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "test_support.h"

namespace nebhelp {
namespace {

TEST(entries_holding, every_word_in_names_or_title_each_entry_once) {
  testing::scratch_dir dir;
  std::filesystem::create_directories("p");
  std::filesystem::create_directories("c");
  // p holds printf (two names, CR LF lines) and, at 31, puts; c holds printf.
  testing::write_file("p/NEBHELP.TXT",
                      "#printf - formatted output\r\nx\r\n#puts - output a line\nx\n");
  testing::write_file("p/NEBHELP.IDX", "printf\n0\nsnprintf\n0\nputs\n31\n");
  testing::write_file("c/NEBHELP.TXT", "#printf - format and print data\nx\n");
  testing::write_file("c/NEBHELP.IDX", "printf\n0\n");
  const std::vector<help_set> sets{{"p", "p"}, {"none", "none"}, {"c", "c"}};
  struct {
    std::vector<std::string> words;
    std::vector<std::string> listed;  // "set: names: title"
  } cases[] = {
      {{"printf"},
       {"0: printf snprintf: printf - formatted output",
        "2: printf: printf - format and print data"}},
      {{"OUTPUT"},
       {"0: printf snprintf: printf - formatted output", "0: puts: puts - output a line"}},
      {{"snprintf"}, {"0: printf snprintf: printf - formatted output"}},  // a name alone
      {{"output", "line"}, {"0: puts: puts - output a line"}},            // every word
      {{"nothing"}, {}},
  };
  for (const auto& c : cases) {
    std::vector<std::string> listed;
    for (const listed_entry& e : entries_holding(sets, c.words)) {
      std::string names;
      for (const std::string& n : e.names)
        names += (names.empty() ? "" : " ") + n;
      listed.push_back(std::to_string(e.set) + ": " + names + ": " + e.title);
    }
    EXPECT_EQ(listed, c.listed) << c.words[0];
  }
}

}  // namespace
}  // namespace nebhelp
