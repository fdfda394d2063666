// Entry display through the whole run: title, body, the pager and its prompt,
// long lines, and the files' edge cases, checked on the final screen.
#include "lookup/entry.h"

#include <gtest/gtest.h>

#include <set>

#include "lookup/run.h"
#include "services/console.h"
#include "services/memory_host.h"
#include "test_support.h"

namespace nebhelp {
namespace {

using testing::rows_of;
using testing::run_on;
using testing::scratch_dir;
using testing::topic_screen;
using testing::write_file;

// Runs the whole help lookup on an in-memory screen with queued keys, then compares the final
// rows, cursor, number of key reads and status with values worked out by hand. Each test writes a
// small index and, unless its absence is the point, a help text, and starts from a screen holding
// the topic "entry". Layout, paging and key handling share one table and one parameterised body,
// while colours, a missing text and scrolling have tests of their own. The last test uses a host
// that copies the screen at each key wait, because lines that have scrolled away cannot be checked
// at the end.
constexpr unsigned char banner = 0x0B, title = 0x0E, body = 0x0B, prompt = 0x0A;

// Both ends are included and even the last line gets its line feed, which matters at a page's end.
// A case whose file must stop in mid line adds bare text itself, as in lines(1, 19) + "L20".
std::string lines(int from, int to) {
  std::string s;
  for (int i = from; i <= to; ++i)
    s += "L" + std::to_string(i) + "\n";
  return s;
}

// The table fills this by position, so the order of the fields is part of each case. The four
// numbers at the end are all ints, with column before row, and swapping two of them would still
// compile.
struct display_case {
  const char* name;
  std::string text;  // NEBHELP.TXT; the entry's "#" is at position `at`
  // Counted in raw bytes from 0, carriage returns included. The byte at this position is skipped
  // whatever it is, and the title starts at the next one: 4 in "#The title" passes over the blank
  // and shows "title".
  int at;
  // A key without a character code takes two entries, 0 and then its scan code, and each counts as
  // a read. With 41 lines, {0, 27, 13} spends 0 on the first pause and 27 on the second, where it
  // must not act as Escape, and 13 ends the run.
  std::vector<int> keys;
  std::vector<std::string> rows;  // the first rows of the final screen
  int column, row;                // cursor, 1-based
  // One for each pause passed plus one for the final wait. Ctrl-C or Escape at a pause also serves
  // as the final key, so {3, 'x'} gives 1 and the 'x' is left unread.
  int key_reads;
  // The code of the last key read, so {0, 59} ends with 59.
  int status;
};

// Case names, not bytes, in test listings.
void PrintTo(const display_case& c, std::ostream* os) {
  *os << c.name;
}

class display_cases : public ::testing::TestWithParam<display_case> {};

TEST_P(display_cases, leave_the_screen) {
  const display_case& c = GetParam();
  // Comes before the files are written, since they are written and opened by bare name.
  scratch_dir dir;
  write_file("NEBHELP.IDX", "entry\n" + std::to_string(c.at) + "\n");
  write_file("NEBHELP.TXT", c.text);
  const auto r = run_on(topic_screen("entry"), c.keys);
  // Rows come without their trailing blanks, so an unused row equals "", while the blank that
  // starts " <More>" stays.
  const auto shown = rows_of(r.shown);
  // Indexes the screen by the expected rows, so a case may not list more rows than the screen has.
  for (std::size_t y = 0; y < c.rows.size(); ++y)
    EXPECT_EQ(shown[y], c.rows[y]) << "row " << y + 1;
  // The rest must be empty too, or a last line shown twice or a stray prompt would go unnoticed.
  for (std::size_t y = c.rows.size(); y < shown.size(); ++y)
    EXPECT_EQ(shown[y], "") << "row " << y + 1;
  EXPECT_EQ(r.shown.cursor_x + 1, c.column);
  EXPECT_EQ(r.shown.cursor_y + 1, c.row);
  EXPECT_EQ(r.key_reads, c.key_reads);
  EXPECT_EQ(r.status, c.status);
}

// Expected rows for an entry that has not scrolled: the title row, the blank row under it, then
// the body. Rows that hold a prompt, whole or partly overwritten, go in `after`, because they are
// not plain "L" lines.
std::vector<std::string> rows_with(std::string first, int from, int to,
                                   std::vector<std::string> after = {}) {
  std::vector<std::string> rows = {std::move(first), ""};
  for (int i = from; i <= to; ++i)
    rows.push_back("L" + std::to_string(i));
  rows.insert(rows.end(), after.begin(), after.end());
  return rows;
}

// The screen at the end of 41 lines shown in three pages.
const std::vector<std::string> three_pages_of_41 = {
    "L18", "L19", "L20", "L21ore>", "L22", "L23", "L24", "L25", "L26", "L27", "L28", "L29",
    "L30", "L31", "L32", "L33",     "L34", "L35", "L36", "L37", "L38", "L39", "L40", "L41ore>"};

// The body is shown in pieces of at most 79 bytes, and a "#" is looked for at the start of each
// piece. That is why a "#" right after these 79 ends the entry although it stands in mid line.
const std::string x79(79, 'x');
// Makes a line of 100 with x79. The second piece goes over the first on the same row, which leaves
// 21 y's followed by 58 x's.
const std::string y21(21, 'y');

// The function at the end names each test after its case, so the names must be unique and hold
// only letters, digits and underscores. The cases around 20 lines belong together: 20 lines that
// end in a line feed bring up the prompt even with nothing after them, but without the last line
// feed there is no pause and the cursor stays on the row of L20.
INSTANTIATE_TEST_SUITE_P(
    entry, display_cases,
    ::testing::Values(
        display_case{
            "header_then_header", "#One\n#Two\nL1\n", 0, {13}, {"NEBHELP One"}, 1, 3, 1, 13},
        display_case{"body_to_next_entry",
                     "#One\nL1\nL2\n#Two\nL9\n",
                     0,
                     {13},
                     rows_with("NEBHELP One", 1, 2),
                     1,
                     5,
                     1,
                     13},
        display_case{"twenty_lines_then_entry_keep_the_prompt",
                     "#T\n" + lines(1, 20) + "#U\n",
                     0,
                     {32, 13},
                     rows_with("NEBHELP T", 1, 20, {" <More>"}),
                     1,
                     23,
                     2,
                     13},
        display_case{"line_21_over_the_prompt",
                     "#T\n" + lines(1, 21),
                     0,
                     {32, 13},
                     rows_with("NEBHELP T", 1, 20, {"L21ore>"}),
                     1,
                     24,
                     2,
                     13},
        display_case{"twenty_lines_ending_the_file_with_line_feed",
                     "#T\n" + lines(1, 20),
                     0,
                     {32, 13},
                     rows_with("NEBHELP T", 1, 20, {" <More>"}),
                     1,
                     23,
                     2,
                     13},
        display_case{"twenty_lines_ending_the_file_without_line_feed",
                     "#T\n" + lines(1, 19) + "L20",
                     0,
                     {13},
                     rows_with("NEBHELP T", 1, 19, {"L20"}),
                     1,
                     22,
                     1,
                     13},
        display_case{"last_line_without_line_feed_shown_once",
                     "#T\nL1\nL2",
                     0,
                     {13},
                     rows_with("NEBHELP T", 1, 2),
                     1,
                     4,
                     1,
                     13},
        display_case{"line_of_100_writes_over_itself",
                     "#T\n" + x79 + y21 + "\n",
                     0,
                     {13},
                     {"NEBHELP T", "", y21 + x79.substr(21)},
                     1,
                     4,
                     1,
                     13},
        display_case{"line_of_79_fills_one_row",
                     "#T\n" + x79 + "\nL2\n",
                     0,
                     {13},
                     {"NEBHELP T", "", x79, "L2"},
                     1,
                     5,
                     1,
                     13},
        display_case{"hash_as_80th_character_ends_the_entry",
                     "#T\n" + x79 + "#more\nL2\n",
                     0,
                     {13},
                     {"NEBHELP T", "", x79},
                     1,
                     3,
                     1,
                     13},
        display_case{"blank_then_hash_is_shown",
                     "#T\n #not a header\n",
                     0,
                     {13},
                     {"NEBHELP T", "", " #not a header"},
                     1,
                     4,
                     1,
                     13},
        display_case{"position_in_mid_line",
                     "#The title\nL1\n",
                     4,
                     {13},
                     rows_with("NEBHELP title", 1, 1),
                     1,
                     4,
                     1,
                     13},
        display_case{"crlf_counts_carriage_returns",
                     "#A\r\nL1\r\n#T\r\nL2\r\n",
                     8,
                     {13},
                     {"NEBHELP T", "", "L2"},
                     1,
                     4,
                     1,
                     13},
        display_case{"key_without_code_at_the_prompt",
                     "#T\n" + lines(1, 21),
                     0,
                     {0, 59},
                     rows_with("NEBHELP T", 1, 20, {"L21ore>"}),
                     1,
                     24,
                     2,
                     59},
        display_case{"ctrl_c_at_a_pause_is_also_the_final_key",
                     "#T\n" + lines(1, 45),
                     0,
                     {3, 'x'},
                     rows_with("NEBHELP T", 1, 20, {" <More>"}),
                     1,
                     23,
                     1,
                     3},
        display_case{"ctrl_c_at_a_later_pause",
                     "#T\n" + lines(1, 45),
                     0,
                     {'x', 3, 'x'},
                     {"L17", "L18", "L19", "L20", "L21ore>", "L22", "L23",    "L24", "L25",
                      "L26", "L27", "L28", "L29", "L30",     "L31", "L32",    "L33", "L34",
                      "L35", "L36", "L37", "L38", "L39",     "L40", " <More>"},
                     1,
                     25,
                     2,
                     3},
        display_case{"ctrl_c_at_the_last_pause_skips_the_last_line",
                     "#T\n" + lines(1, 21),
                     0,
                     {3, 13},
                     rows_with("NEBHELP T", 1, 20, {" <More>"}),
                     1,
                     23,
                     1,
                     3},
        display_case{"escape_at_a_pause_is_also_the_final_key",
                     "#T\n" + lines(1, 45),
                     0,
                     {27, 'x'},
                     rows_with("NEBHELP T", 1, 20, {" <More>"}),
                     1,
                     23,
                     1,
                     27},
        display_case{"scan_code_27_of_alt_bracket_goes_on",
                     "#T\n" + lines(1, 41),
                     0,
                     {0, 27, 13},
                     three_pages_of_41,
                     1,
                     25,
                     3,
                     13},
        display_case{"scan_code_3_of_ctrl_at_goes_on",
                     "#T\n" + lines(1, 41),
                     0,
                     {0, 3, 13},
                     three_pages_of_41,
                     1,
                     25,
                     3,
                     13},
        display_case{"position_past_the_end_shows_no_title",
                     "#T\nL1\n",
                     100,
                     {13},
                     {"NEBHELP"},
                     1,
                     2,
                     1,
                     13},
        display_case{
            "position_on_end_of_data_byte", "#T\nL1\n\x1a#U\n", 5, {13}, {"NEBHELP"}, 1, 2, 1, 13}),
    [](const auto& info) { return std::string(info.param.name); });

// Attributes hold the background in the high four bits and the foreground in the low four. With 21
// lines there is one pause, so the first 13 answers the prompt and the second ends the run.
TEST(entry, colours_of_title_body_and_prompt) {
  scratch_dir dir;
  write_file("NEBHELP.IDX", "entry\n0\n");
  write_file("NEBHELP.TXT", "#T\n" + lines(1, 21));
  screen start = topic_screen("entry");
  start.cells[1] = 0x17;  // white on blue under the cursor: the help keeps blue
  const auto r = run_on(start, {13, 13});
  const screen& s = r.shown;
  EXPECT_EQ(s.attribute(0, 0), 0x10 | banner);
  // Column 8 is the first after "NEBHELP ", where the title's own colour begins.
  EXPECT_EQ(s.attribute(8, 0), 0x10 | title);
  EXPECT_EQ(s.attribute(0, 2), 0x10 | body);
  EXPECT_EQ(s.attribute(2, 22), 0x10 | body);    // "L21" over the prompt
  EXPECT_EQ(s.attribute(3, 22), 0x10 | prompt);  // what is left of it
  // No text reaches this corner, so it shows the starting attribute whole, foreground included.
  EXPECT_EQ(s.attribute(79, 24), 0x17);
}

// The index does give a position here, so the failure comes only when the text is opened. The
// message takes the title's place, and the run still waits for a key and returns it.
TEST(entry, missing_text_file_is_reported) {
  scratch_dir dir;
  write_file("NEBHELP.IDX", "entry\n0\n");
  const auto r = run_on(topic_screen("entry"), {27});
  EXPECT_EQ(rows_of(r.shown)[0], "NEBHELP *** NEBHELP.TXT not found ***");
  EXPECT_EQ(rows_of(r.shown)[1], "");
  EXPECT_EQ(r.shown.cursor_y, 1);
  EXPECT_EQ(r.shown.cursor_x, 0);
  EXPECT_EQ(r.status, 27);
}

TEST(entry, scrolls_when_the_body_reaches_the_last_row) {
  scratch_dir dir;
  write_file("NEBHELP.IDX", "entry\n0\n");
  write_file("NEBHELP.TXT", "#T\n" + lines(1, 30));
  const auto r = run_on(topic_screen("entry"), {13, 13});
  const auto shown = rows_of(r.shown);
  // 2 + 20 rows, the prompt, 10 more lines: the screen scrolled 8 rows.
  EXPECT_EQ(shown[0], "L7");
  EXPECT_EQ(shown[13], "L20");
  EXPECT_EQ(shown[14], "L21ore>");
  EXPECT_EQ(shown[23], "L30");
  // The line feed after L30 leaves the cursor on this last row. Unscrolled, L21 shares row 22 with
  // the prompt, L30 falls on row 31 and the cursor on row 32, which is 8 more than the last row,
  // 24.
  EXPECT_EQ(shown[24], "");
}

// The rows on the screen at each key wait.
class pause_recorder : public memory_host {
 public:
  using memory_host::memory_host;
  // The base class handles the screen first, so the host behaves as usual and the copy is only an
  // addition.
  void present(const screen& now) override {
    memory_host::present(now);
    pauses.push_back(rows_of(now));
  }
  // In order of the waits, the final one included; the first element is the screen at the first
  // pause.
  std::vector<std::vector<std::string>> pauses;
};

// On a screen of any height no line scrolls away before a pause has shown it,
// and the title stays in sight until the first pause wherever a line and the
// prompt fit below it; each page is as long as that allows, at most 20 lines.
TEST(entry, pages_fit_the_screen) {
  scratch_dir dir;
  write_file("NEBHELP.IDX", "entry\n0\n");
  write_file("NEBHELP.TXT", "#T\n" + lines(1, 60));
  const struct {
    int rows, key_reads;
  } cases[] = {{2, 61}, {4, 21}, {10, 7}, {15, 5}, {22, 4}, {25, 4}, {50, 4}};
  for (const auto& c : cases) {
    // A new host for each height starts with no reads and no recorded screens. It has to be passed
    // to init_console before run_help, and no keys are queued, so the run must get through every
    // page without any.
    pause_recorder host(topic_screen("entry", c.rows), {});
    init_console(host);
    run_help();
    EXPECT_EQ(host.key_reads, c.key_reads) << c.rows << " rows";
    ASSERT_FALSE(host.pauses.empty());
    // Four rows is the least that holds the title, the blank row, one line and the prompt.
    if (c.rows >= 4) {
      EXPECT_EQ(host.pauses[0][0], "NEBHELP T") << c.rows << " rows";
    }
    // Gathers the lines from all the waits, as no single screen holds all 60. Cutting each row at
    // the first character that is neither "L" nor a digit turns the title and a bare prompt into
    // "", which matches no line.
    std::set<std::string> seen;
    for (const auto& rows : host.pauses)
      for (const std::string& row : rows)
        seen.insert(row.substr(0, row.find_first_not_of("L0123456789")));  // "L21ore>" too
    // Checks each number, so a line that scrolled off between two waits is reported by name and
    // screen height.
    for (int i = 1; i <= 60; ++i)
      EXPECT_TRUE(seen.contains("L" + std::to_string(i))) << "L" << i << ", " << c.rows << " rows";
  }
}

}  // namespace
}  // namespace nebhelp
