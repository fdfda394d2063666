// A page of the C++ reference as an entry's text: the heading and its first
// sentence, declarations and examples as code, tables as tables, every line
// within 78 columns, and the site's navigation left out.
#include "cppref/cppref_page.h"

#include <gtest/gtest.h>

#include "authoring/entry_lines.h"
#include "test_support.h"

namespace nebhelp {
namespace {

// Page names given to lines_of_page are relative to this folder. The macro has to be a string
// literal, as it is joined to the text beside it at compile time.
const std::string fixtures = NEBHELP_SOURCE_DIR "/tests/fixtures/cppref/en/cpp";

class cppref_page_test : public ::testing::Test {
 protected:
  void SetUp() override {
    // The locale is set before the converter is opened. gtest builds a new fixture and runs SetUp
    // for each test, so no test inherits another's converter.
    use_transliterating_locale();
    to_cp437 = open_code_page_converter("UTF-8");
  }
  std::optional<cppref_page> page_of(const std::string& html) {
    return read_cppref_page(html, to_cp437);
  }
  // The page's content as its lines.
  std::vector<std::string> lines_of_page(const std::string& file) {
    const auto page = page_of(testing::read_file(fixtures + "/" + file));
    std::vector<std::string> out;
    // A page that could not be read gives no lines instead of an empty optional dereferenced; the
    // tests then fail at the lines they look for.
    if (!page) return out;
    // Copied into strings because the page, and the text behind the views, ends with this
    // function.
    for (std::string_view l : lines_of(page->body))
      out.emplace_back(l);
    return out;
  }
  code_page_converter to_cp437;
};

// Compares whole lines, so a lost indent or a trailing blank counts as a miss.
bool holds(const std::vector<std::string>& lines, const std::string& line) {
  return std::find(lines.begin(), lines.end(), line) != lines.end();
}

TEST_F(cppref_page_test, reads_the_heading_and_its_first_sentence) {
  const auto page = page_of(testing::read_file(fixtures + "/container/vector/push_back.html"));
  ASSERT_TRUE(page);
  EXPECT_EQ(page->heading, "std::vector::push_back");
  // The sentence is whole here, while the import's test expects a title cut to "to the end...".
  EXPECT_EQ(page->summary, "Appends the given element value to the end of the container.");
}

TEST_F(cppref_page_test, keeps_code_as_code_and_tables_as_tables) {
  const auto lines = lines_of_page("container/vector/push_back.html");
  // The numbers line up: the first declaration has 33 characters and two blanks after it, the
  // second 28 and seven, so "(1)" and "(2)" both start at offset 35.
  struct {
    const char* what;
    const char* line;
  } cases[] = {
      {"a declaration with its number", "void push_back( const T& value );  (1)"},
      {"a declaration with its number and since when",
       "void push_back( T&& value );       (2)  (since C++11)"},
      {"a parameter's row", "value  -  the value of the element to append"},
      {"an example's line, its indent kept", "      numbers.push_back(\"abc\");"},
      {"an example's blank line", ""},
      {"the example's output", "  vector holds: \"abc\" \"def\""},
      {"a heading", "See also"},
      {"a paragraph's first line", "Appends the given element value to the end of the container."},
  };
  for (const auto& c : cases)
    EXPECT_TRUE(holds(lines, c.line)) << c.what << ": " << c.line;
  // Only a line that is exactly " C++" is refused; "(since C++11)" above holds the same characters
  // and is wanted.
  for (const char* never : {"Run this code", " C++"})
    EXPECT_FALSE(holds(lines, never)) << never;
}

TEST_F(cppref_page_test, keeps_a_declarations_indent_and_a_nested_table_in_its_cell) {
  const auto lines = lines_of_page("container/vector.html");
  for (const char* line :
       {"    class Allocator = std::allocator<T>", "> class vector;", "Defined in header <vector>"})
    EXPECT_TRUE(holds(lines, line)) << line;
  // The cell's own table of versions flows in the cell, its mark after the text.
  const auto until = std::find_if(lines.begin(), lines.end(), [](const std::string& l) {
    return l.find("(until C++11)") != std::string::npos;
  });
  ASSERT_NE(until, lines.end());
  // The text and the mark must share one line, which a nested table laid out as rows of its own
  // would break.
  EXPECT_TRUE(until->find("CopyConstructible.") != std::string::npos) << *until;
}

// The first row needs 40 + 61 columns even before a gap, but its second cell can break at the
// blank between the b's and the c's. The 100 w's and 90 p's have no blank, so they fit only if a
// word and a code line are split.
TEST_F(cppref_page_test, fits_every_line_in_78_columns) {
  // A table too wide for the rows: its widest column gives way and wraps.
  const std::string wide =
      "<html><body><h1 id=\"firstHeading\">t</h1><div id=\"mw-content-text\"><table>"
      "<tr><td>" +
      std::string(40, 'a') + "</td><td>" + std::string(30, 'b') + " " + std::string(30, 'c') +
      "</td></tr><tr><td>short</td><td>x</td></tr></table>"
      "<p>" +
      std::string(100, 'w') + "</p><pre>" + std::string(90, 'p') +
      "</pre>"
      "</div></body></html>";
  for (const std::string& html :
       {wide, testing::read_file(fixtures + "/container/vector.html"),
        testing::read_file(fixtures + "/container/vector/push_back.html")}) {
    const auto page = page_of(html);
    ASSERT_TRUE(page);
    for (std::string_view l : lines_of(page->body)) {
      EXPECT_LE(l.size(), 78u) << l;
      // A tab is one byte but may fill several columns, so the size check above measures width
      // only when there is none.
      EXPECT_EQ(l.find_first_of("\x01\t\r"), std::string_view::npos) << l;
    }
  }
  const auto page = page_of(wide);
  // The columns stay in line: the second row's cell starts where the first's does.
  const auto lines = lines_of(page->body);
  // The wide row takes at least two lines and the short row one more; this also guards lines[0]
  // below.
  ASSERT_GE(lines.size(), 3u);
  const auto x_row = std::find_if(lines.begin(), lines.end(),
                                  [](std::string_view l) { return l.starts_with("short"); });
  ASSERT_NE(x_row, lines.end());
  // Neither "short" nor the a's hold the letter searched for, so each find gives the offset where
  // the second cell starts.
  EXPECT_EQ(x_row->find('x'), lines[0].find('b'));
}

TEST_F(cppref_page_test, is_none_without_the_references_content) {
  // The last case has the heading but no content element: a heading alone does not make a page.
  for (const char* html : {"", "<html><body><p>just a page</p></body></html>",
                           "<html><body><h1 id=\"firstHeading\">x</h1></body></html>"})
    EXPECT_FALSE(page_of(html)) << html;
}

}  // namespace
}  // namespace nebhelp
