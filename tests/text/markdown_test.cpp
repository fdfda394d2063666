// Markdown as entries: one at each heading of the first three levels,
// paragraphs and list items wrapped, code, tables and quotes line by line.
#include "text/markdown.h"

#include <gtest/gtest.h>

#include <clocale>

namespace nebhelp {
namespace {

// Feeds Markdown text through the reader and compares the entries that come out: headings, the
// names they are found by, wrapped bodies and source lines. The helper sets the locale, opens a
// converter from UTF-8 and hands back the entries, with the count of dropped bytes for a test that
// asks. One test guards the running time on marks that never close, by inputs of a megabyte and
// more. The last calls the heading cleaner directly, without any entries.
std::vector<text_entry> entries_of(const std::string& text, std::size_t* dropped = nullptr) {
  EXPECT_TRUE(std::setlocale(LC_CTYPE, "C.UTF-8"));
  code_page_converter cp = open_code_page_converter("UTF-8");
  // markdown_entries does not reset the count but hands the reference on to its writer, so it has
  // to begin at 0.
  std::size_t count = 0;
  auto out = markdown_entries(text, cp, count);
  if (dropped) *dropped = count;
  return out;
}

TEST(markdown_entries, makes_an_entry_at_each_heading) {
  const auto entries = entries_of(
      "Text before any heading.\n"
      "# Title\n\nIntro.\n"
      "## `nebhelp-index --from FILE...`\n\nWrites a set.\n"
      "### Third *level* with a [link](http://x)\n"
      "#### Fourth level\n\nStays in the text.\n\n"
      "Underlined\n==========\n\nText.\n\n"
      "Also underlined\n---\n"
      "```\n# not a heading in code\n```\n"
      "#hashtag is no heading\n");
  struct row {
    std::string heading;
    std::vector<std::string> names;
    std::string body;
    // Counted from 1, at the heading's text and not its underline: "Underlined" is on 13, its "="
    // on 14. 0 stands for the text before any heading.
    int line;
  };
  // A heading that begins with code is also named by its first word, here "nebhelp-index". Single
  // asterisks stay, as only doubled ones are taken for marks. The blank before "#" in the last
  // body is not in the source: it is added as the line is fitted.
  const row expected[] = {
      {"", {}, "Text before any heading.\n", 0},
      {"Title", {"Title"}, "Intro.\n", 2},
      {"nebhelp-index --from FILE...",
       {"nebhelp-index --from FILE...", "nebhelp-index"},
       "Writes a set.\n",
       5},
      {"Third *level* with a link (http://x)",
       {"Third *level* with a link (http://x)"},
       "Fourth level\n\nStays in the text.\n",
       8},
      {"Underlined", {"Underlined"}, "Text.\n", 13},
      {"Also underlined",
       {"Also underlined"},
       " # not a heading in code\n #hashtag is no heading\n",
       18},
  };
  // The loop below indexes expected by the number of entries, so a mismatch must stop the test
  // here.
  ASSERT_EQ(entries.size(), std::size(expected));
  for (std::size_t i = 0; i < entries.size(); ++i) {
    SCOPED_TRACE(expected[i].heading);
    EXPECT_EQ(entries[i].heading, expected[i].heading);
    EXPECT_EQ(entries[i].names, expected[i].names);
    EXPECT_EQ(entries[i].body, expected[i].body);
    EXPECT_EQ(entries[i].line, expected[i].line);
  }
}

TEST(markdown_entries, wraps_prose_and_keeps_code_as_written) {
  const std::string long_words(20, ' ');
  // The item's text begins at column 2, so code inside it needs 2 + 4 = 6 columns, and a line
  // indented by 2 after a blank one is still the item's. "lazily going on." has no indent but
  // joins the open paragraph; "Back out" follows a blank line and so ends the list.
  const auto entries = entries_of(
      "# Body\n"
      "A paragraph written\non three lines\nof **source**.\n\n"
      "- An item whose text runs on for long enough that it must wrap under its first "
      "word at the row's end.\n"
      "  It goes on here.\n\n"
      "      code inside the item, four columns in\n\n"
      "  The item's second paragraph.\n"
      "  - A nested item.\n"
      "lazily going on.\n\n"
      "Back out of the list.\n\n"
      "    indented code\n"
      "        deeper code, kept as it is\n\n"
      "```sh\n"
      "fenced code stays    as it is\n"
      "a very long line of code that goes on and on past the end of the row, on and on\n"
      "```\n"
      "| a | table |\n|---|---|\n"
      "> a quote\n"
      "<!-- a comment\nover lines -->\n"
      "1. A numbered item.\n"
      "Last.\n");
  ASSERT_EQ(entries.size(), 1u);
  // Wrapped prose hangs by the width of the item's marker, 2 for "- ", and wrapped code by 4. The
  // fence lines and the comment leave nothing behind, not even a blank line.
  EXPECT_EQ(entries[0].body,
            "A paragraph written on three lines of source.\n"
            "\n"
            "- An item whose text runs on for long enough that it must wrap under its first\n"
            "  word at the row's end. It goes on here.\n"
            "\n"
            "      code inside the item, four columns in\n"
            "\n"
            "  The item's second paragraph.\n"
            "  - A nested item. lazily going on.\n"
            "\n"
            "Back out of the list.\n"
            "\n"
            "    indented code\n"
            "        deeper code, kept as it is\n"
            "\n"
            "fenced code stays    as it is\n"
            "a very long line of code that goes on and on past the end of the row, on and\n"
            "    on\n"
            "| a | table |\n"
            "|---|---|\n"
            "> a quote\n"
            "1. A numbered item. Last.\n");
}

TEST(markdown_entries, drops_control_bytes_and_converts_the_text) {
  std::size_t dropped = 0;
  const auto entries = entries_of(
      "# Caf\xC3\xA9\r\n\r\nA bell\x07 and \xE2\x80\x98quotes\xE2\x80\x99.\r\n", &dropped);
  ASSERT_EQ(entries.size(), 1u);
  EXPECT_EQ(entries[0].heading, "Caf\xC3\xA9");  // as written: titles are converted by the import
  EXPECT_EQ(entries[0].body, "A bell and 'quotes'.\n");
  // The bell alone: the carriage returns are taken off the line ends before anything is counted.
  EXPECT_EQ(dropped, 1u);
}

TEST(markdown_entries, read_a_paragraph_of_unclosed_marks_in_time_to_its_length) {
  // Each "[" searched on to the paragraph's end for its "](" or its ")",
  // and each run of "`" for its like: minutes for these, which ctest's
  // timeout stops.
  constexpr std::size_t n = 1 << 20;
  std::string brackets(n, '['), closed, opened, ticks;
  for (std::size_t i = 0; i < n / 2; ++i)
    closed += "[]";
  for (std::size_t i = 0; i < n / 3; ++i)
    opened += "[](";
  for (std::size_t run = 4000; run > 0; --run)  // 8 MB, each run shorter than all before
    ticks += std::string(run, '`') + "x";
  struct row {
    const char* what;
    std::string text;
    std::string shown;  // without the line feeds and blanks of the wrapping
  };
  // In the third row the first "[" pairs with the only "](", and the n - 1 brackets inside stay as
  // text. The "x" before the ticks keeps the line from being read as a code fence.
  const row rows[] = {
      {"no \"](\" at all", closed, closed},
      {"no \")\" after any \"](\"", opened, opened},
      {"one link around them all", brackets + "](x)", std::string(n - 1, '[') + "(x)"},
      {"runs of \"`\" that none closes", "x" + ticks, "x" + ticks},
  };
  for (const row& r : rows) {
    SCOPED_TRACE(r.what);
    const auto entries = entries_of(r.text);
    ASSERT_EQ(entries.size(), 1u);
    std::string shown = entries[0].body;
    // Where the rows break is not the point here, so line feeds and blanks go, among them the one
    // put before "(x)".
    std::erase(shown, '\n');
    std::erase(shown, ' ');
    EXPECT_EQ(shown, r.shown);
  }
}

TEST(plain_heading, drops_the_markup) {
  struct row {
    const char* heading;
    const char* plain;
  };
  // The code span passes through the inline step whole and loses its backticks after it. Closing
  // hashes go first, then the blank they leave.
  const row rows[] = {{"  Install  ", "Install"},
                      {"`find_topic()` and **more**", "find_topic() and more"},
                      {"Closing hashes ##", "Closing hashes"},
                      {"[Linked](x.md) heading", "Linked (x.md) heading"}};
  for (const row& r : rows)
    EXPECT_EQ(plain_heading(r.heading), r.plain);
}

}  // namespace
}  // namespace nebhelp
