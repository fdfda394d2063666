// The lines and titles that the importers write: each line shown whole on one
// row, none taken for the start of an entry, no control byte; titles beside
// the banner.
#include "authoring/entry_lines.h"

#include <gtest/gtest.h>

namespace nebhelp {
namespace {

// Splits at line feeds and leaves them out, keeping empty rows: "a\n\nb\n" gives "a", "" and "b",
// and an empty body gives no rows.
std::vector<std::string> lines_of(const std::string& body) {
  std::vector<std::string> out;
  for (std::size_t at = 0; at < body.size();) {
    const std::size_t end = body.find('\n', at);
    EXPECT_NE(end, std::string::npos) << "every line ends in a line feed";
    out.push_back(body.substr(at, end - at));
    at = end + 1;
  }
  return out;
}

// The first 75 characters, up to "over the", fit on a row of 78; " sleeping" would make 84, so the
// break falls before it.
const std::string long_prose =
    "    The quick brown fox jumps over the lazy dog, and then it jumps over the "
    "sleeping cat as well.";

TEST(add_fitted_line, fits_each_line_on_a_row) {
  // hanging is how much further than the line's own indent the rows after the first begin: with 2,
  // the text after "- " lines up under its first word. dropped counts control bytes, not the
  // printable rest of an escape sequence, so "[1m" stays and the count is 3.
  struct row {
    const char* what;
    std::string line;
    std::size_t hanging;
    std::vector<std::string> lines;
    std::size_t dropped;
  };
  // Two rows turn on the arithmetic. "#" and 77 x are 78 characters, but the blank put before them
  // makes 79, so one x moves down. Fifty blanks and "alpha beta gamma delta" take 72 columns, "
  // epsilon" would make 80, and the word then starts at column 0, as so deep an indent would leave
  // little room.
  const row rows[] = {
      {"a short line as it is, trailing blanks cut", "  short  ", 0, {"  short"}, 0},
      {"tabs to stops of 8", "a\tb\tc", 0, {"a       b       c"}, 0},
      {"control bytes dropped and counted", "\x1b[1mbold\x07\r", 0, {"[1mbold"}, 3},
      {"a \"#\" that would begin a line", "#include", 0, {" #include"}, 0},
      {"78 characters fit", std::string(78, 'x'), 0, {std::string(78, 'x')}, 0},
      {"a word longer than the row is cut",
       std::string(100, 'x'),
       0,
       {std::string(78, 'x'), std::string(22, 'x')},
       0},
      {"prose wraps at a blank, under its own indent",
       long_prose,
       0,
       {"    The quick brown fox jumps over the lazy dog, and then it jumps over the",
        "    sleeping cat as well."},
       0},
      {"a list item's text wraps under its first word",
       "- " + long_prose.substr(4),
       2,
       {"- The quick brown fox jumps over the lazy dog, and then it jumps over the",
        "  sleeping cat as well."},
       0},
      {"a blank before \"#\" takes room from the row",
       "#" + std::string(77, 'x'),
       0,
       {" #" + std::string(76, 'x'), "x"},
       0},
      {"an indent past 40 columns is not kept for the rest",
       std::string(50, ' ') + "alpha beta gamma delta epsilon",
       0,
       {std::string(50, ' ') + "alpha beta gamma delta", "epsilon"},
       0},
      {"an empty line stays", "", 0, {""}, 0},
  };
  for (const row& r : rows) {
    SCOPED_TRACE(r.what);
    std::string body;
    std::size_t dropped = 0;
    add_fitted_line(body, r.line, dropped, r.hanging);
    EXPECT_EQ(lines_of(body), r.lines);
    EXPECT_EQ(dropped, r.dropped);
    // The expected rows spell out 78; this holds the output to the header's constant as well.
    for (const std::string& line : lines_of(body))
      EXPECT_LE(line.size(), longest_shown_line);
  }
}

TEST(add_fitted_line, cuts_a_line_without_blanks_in_time_to_its_length) {
  // Each row searched back to the line's start for a blank, or on to the end
  // of the blanks it starts in, took minutes on these lines; ctest's timeout
  // stops that.
  constexpr std::size_t n = 16 << 20, rows_of_n = (n + 77) / 78;
  // 16 MiB is 16777216 characters: 215092 full rows of 78 and a last one of 40, so rows_of_n,
  // rounded up, is 215093.
  const std::string word(n, 'x'), end_of_word(n % 78, 'x');
  struct row {
    const char* what;
    std::string line;
    std::string first, last;
    std::size_t rows;
  };
  // In the second case the word cannot fit beside "a", so "a" gets a row to itself and the count
  // is one higher. In the third the rows of blanks come out empty, since trailing blanks are cut,
  // and the last holds 40 blanks and the x.
  const row rows[] = {
      {"one word of 16 MiB", word, std::string(78, 'x'), end_of_word, rows_of_n},
      {"a blank only after the first word", "a " + word, "a", end_of_word, rows_of_n + 1},
      {"16 MiB of blanks before a word", std::string(n, ' ') + "x", "",
       std::string(n % 78, ' ') + "x", rows_of_n},
  };
  for (const row& r : rows) {
    SCOPED_TRACE(r.what);
    std::string body;
    std::size_t dropped = 0;
    add_fitted_line(body, r.line, dropped);
    const auto lines = lines_of(body);
    // front() and back() are undefined on an empty vector, so the test has to stop here.
    ASSERT_FALSE(lines.empty());
    EXPECT_EQ(lines.front(), r.first);
    EXPECT_EQ(lines.back(), r.last);
    // The rows between the first and the last are checked by their number alone.
    EXPECT_EQ(lines.size(), r.rows);
  }
}

TEST(fitted_body, shrinks_blank_runs_and_trims_the_ends) {
  std::size_t dropped = 0;
  // Lines of only blanks, tabs or a carriage return count as blank: those at the ends go, and the
  // three between the words become one. A carriage return before a line feed belongs to the line's
  // end and is not counted as dropped.
  EXPECT_EQ(fitted_body("\n\r\n  \nfirst\r\n\n\n\t\nsecond\n\n", dropped), "first\n\nsecond\n");
  EXPECT_EQ(dropped, 0u);
  // An empty body stays empty and does not become a blank line.
  EXPECT_EQ(fitted_body("", dropped), "");
}

TEST(entry_title, fits_beside_the_banner) {
  const std::string description(100, 'd');
  struct row {
    std::string head, description, title;
  };
  // A title holds at most 71 characters, with any "..." counted in. A description is cut back to a
  // whole word where it has blanks: adding " row" after "on the" would make 74 with the dots. One
  // without blanks is cut anywhere, so 7 for "head - ", 61 and 3 make 71. After a head of 66 the "
  // - " would leave 2 columns, so the description is left out.
  const row rows[] = {
      {"cd (bash builtin)", "Change the shell working directory.",
       "cd (bash builtin) - Change the shell working directory."},
      {"head", "", "head"},
      {"(m)node",
       "words of a description that is far too long to fit on the row beside the "
       "banner",
       "(m)node - words of a description that is far too long to fit on the..."},
      // A head that leaves no room for a description worth the name stands alone.
      {std::string(66, 'h'), "a description", std::string(66, 'h')},
      {std::string(80, 'h'), "", std::string(68, 'h') + "..."},
      // 72 characters would fill the row and leave a second blank row under it.
      {std::string(71, 'h'), "", std::string(71, 'h')},
      {"head", std::string(65, 'd'), "head - " + std::string(61, 'd') + "..."},
  };
  for (const row& r : rows) {
    const std::string title = entry_title(r.head, r.description);
    EXPECT_EQ(title, r.title);
    EXPECT_LE(title.size(), longest_title);
  }
}

}  // namespace
}  // namespace nebhelp
