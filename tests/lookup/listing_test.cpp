// The entries that hold given words: in names or title, every word, each
// entry once, in path order; the names that begin with a word.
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

// Names as the lookup reads them: CR LF lines, a builtin's closing blank, a
// record without an entry left out; each once, case and all.
TEST(names_beginning, the_names_that_the_lookup_reads_each_once) {
  testing::scratch_dir dir;
  std::filesystem::create_directories("a");
  std::filesystem::create_directories("b");
  testing::write_file("a/NEBHELP.IDX",
                      "printf\r\n0\r\nread \n0\nprint\n0\nnowhere\n-1\nPrintf\n0\n");
  testing::write_file("b/NEBHELP.IDX", "printf\n0\nputs\n0\nread\n0\n");
  const std::vector<help_set> sets{{"a", "a"}, {"none", "none"}, {"b", "b"}};
  struct {
    const char* prefix;
    std::vector<std::string> names;
  } cases[] = {
      {"pr", {"printf", "print"}},
      {"p", {"printf", "print", "puts"}},
      {"re", {"read"}},
      {"P", {"Printf"}},
      {"no", {}},
      {"", {"printf", "read", "print", "Printf", "puts"}},
  };
  for (const auto& c : cases)
    EXPECT_EQ(names_beginning(sets, c.prefix), c.names) << c.prefix;
}

}  // namespace
}  // namespace nebhelp
