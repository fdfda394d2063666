// The C++ set from the reference's index and pages: the names of each page,
// qualified and short, which page keeps a name that two have, and the old
// pair kept when the book cannot be read.
#include "cppref/cppref_import.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "test_support.h"

namespace nebhelp {
namespace {

using testing::names_and_titles;
using testing::scratch_dir;

const std::string book = NEBHELP_SOURCE_DIR "/tests/fixtures/cppref/book.devhelp2";

TEST(cppref_names, gives_each_shorter_name_from_the_right) {
  struct {
    const char* name;
    std::vector<std::string> names;
  } cases[] = {
      {"std::chrono::steady_clock::now",
       {"std::chrono::steady_clock::now", "chrono::steady_clock::now", "steady_clock::now", "now"}},
      {"std::vector", {"std::vector", "vector"}},
      {"INT_MAX", {"INT_MAX"}},
      {"std::function::operator()",
       {"std::function::operator()", "function::operator()", "operator()"}},
      {"operator==(std::allocator)", {"operator==(std::allocator)"}},
      {"operator new", {"operator new"}},
      {"std::move (utility)", {"std::move (utility)", "move (utility)", "std::move", "move"}},
  };
  for (const auto& c : cases)
    EXPECT_EQ(cppref_names(c.name), c.names) << c.name;
}

TEST(read_cppref_book, reads_the_keywords_in_order) {
  diagnostics problems;
  const auto b = read_cppref_book(testing::read_file(book), "/books/index.xml", problems);
  ASSERT_TRUE(b) << testing::text_of(problems);
  EXPECT_EQ(b->base, "/books/.");
  ASSERT_EQ(b->keywords.size(), 8u);
  EXPECT_EQ(b->keywords[0].name, "std::numeric_limits::max");
  // The anchor is no part of the page.
  EXPECT_EQ(b->keywords[3].page, "en/cpp/container/vector.html");
  for (const char* not_a_book : {"", "<html/>", "<book base=\"/x\"></book>", "<book"}) {
    problems.clear();
    EXPECT_FALSE(read_cppref_book(not_a_book, "index.xml", problems)) << not_a_book;
    ASSERT_EQ(problems.size(), 1u) << not_a_book;
    EXPECT_EQ(problems[0].file, "index.xml") << not_a_book;
    EXPECT_FALSE(problems[0].message.empty()) << not_a_book;
  }
}

TEST(import_cppref, names_each_page_qualified_and_short) {
  // Pages of names in a namespace first, then members, each in the index's order.
  scratch_dir dir;
  cppref_import_report report;
  diagnostics problems;
  ASSERT_TRUE(import_cppref({.book = book}, report, problems));
  EXPECT_EQ(report.pages, 7u);
  EXPECT_EQ(report.skipped, 1u);  // the page the package lacks
  const auto names = names_and_titles();
  const std::pair<const char*, const char*> cases[] = {
      {"std::vector::push_back",
       "std::vector::push_back - Appends the given element value to the end..."},
      {"vector::push_back",
       "std::vector::push_back - Appends the given element value to the end..."},
      {"push_back", "std::vector::push_back - Appends the given element value to the end..."},
      {"std::pmr::vector::push_back",
       "std::vector::push_back - Appends the given element value to the end..."},
      {"std::vector", "std::vector - 1) std::vector is a sequence container that..."},
      {"vector", "std::vector - 1) std::vector is a sequence container that..."},
      // A name in a namespace before a member of a class, whatever the index's order.
      {"max", "std::max - Returns the greater of the given values."},
      {"std::numeric_limits::max",
       "std::numeric_limits::max - Returns the maximum finite value of the..."},
      // The index tells the two pages of std::move apart; the first keeps the name alone.
      {"std::move", "std::move - std::move is used to indicate that an object may be..."},
      {"std::move (utility)", "std::move - std::move is used to indicate that an object may be..."},
      {"std::move (algorithm)", "std::move - Moves the elements in the range to another range."},
      {"move (algorithm)", "std::move - Moves the elements in the range to another range."},
      // A page in no keyword, by its heading.
      {"std::exchange", "std::exchange - Replaces the value of obj with new_value and returns..."},
      {"exchange", "std::exchange - Replaces the value of obj with new_value and returns..."},
  };
  for (const auto& [name, title] : cases) {
    ASSERT_TRUE(names.contains(name)) << name;
    EXPECT_EQ(names.at(name), title) << name;
  }
}

TEST(import_cppref, keeps_the_old_pair_when_the_book_cannot_be_read) {
  scratch_dir dir;
  testing::write_old_pair();
  testing::write_file("not_a_book", "<html/>");
  for (const char* missing : {"missing.devhelp2", "not_a_book"}) {
    cppref_import_report report;
    diagnostics problems;
    EXPECT_FALSE(import_cppref({.book = dir.path() + "/" + missing}, report, problems)) << missing;
    EXPECT_FALSE(problems.empty()) << missing;
    EXPECT_EQ(testing::read_file("NEBHELP.TXT"), testing::old_text) << missing;
  }
}

}  // namespace
}  // namespace nebhelp
