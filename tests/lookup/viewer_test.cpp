// The viewer on the memory host: the window it fills, paging, wrapping,
// search, the next entry, references and the way back; and its pieces.
#include "lookup/viewer.h"

#include <gtest/gtest.h>

#include "lookup/run.h"
#include "services/console.h"
#include "services/memory_host.h"
#include "services/text_file.h"
#include "test_support.h"

namespace nebhelp {
namespace {

using testing::rows_of;
using testing::scratch_dir;
using testing::topic_screen;
using testing::write_file;

// "#ent - numbered\n" and the lines L1 to L50.
std::string numbered() {
  // The body has 50 lines numbered from 1, so the name of the top line tells how far the window
  // has moved.
  std::string s = "#ent - numbered\n";
  for (int i = 1; i <= 50; ++i)
    s += "L" + std::to_string(i) + "\n";
  return s;
}

// The memory host that keeps every screen it was given, not only the last.
class recording_host : public memory_host {
 public:
  using memory_host::memory_host;
  void present(const screen& now) override {
    memory_host::present(now);
    // The screen is copied, as the one passed in goes on changing with the next key.
    screens.push_back(now);
  }
  std::vector<screen> screens;
};

// What is left of a run once its host is gone. The rows are the text of `shown`; the screen itself
// is kept for colours, size and cursor.
struct viewed {
  // A value that no run here returns, so a status that was never set stands out.
  int status = -1;
  screen shown;
  std::vector<std::string> rows;
  std::vector<screen> screens;  // at each key read
};

// nebhelp on `word` with the viewer, in a window of that size, in the
// scratch directory's help set.
viewed view_on(const std::string& word, std::vector<int> keys, int columns = 40, int rows = 10,
               int next_key = -1) {
  // When the given keys are used up, the host's next key is 26, which leaves the viewer. That is
  // why most cases here expect the status 26.
  recording_host host(topic_screen(word), std::move(keys));
  // The size must be in place before the run starts, since the viewer lays the entry out to fit
  // it.
  host.window_columns = columns;
  host.window_rows = rows;
  init_console(host);
  viewed v;
  // An empty path means the current directory, which the mark at the right of the title shows as
  // ".". A next_key of -1 turns the next key off.
  v.status = run_help({.sets = {}, .next_key = next_key, .hints = false, .viewer = true});
  v.shown = console_screen();
  v.rows = rows_of(v.shown);
  v.screens = host.screens;
  return v;
}

std::vector<int> typed(std::string_view text) {
  // Each character becomes one key, so "\r" stands for Enter and "\b" for backspace. Braces still
  // choose the range constructor, as the iterators do not convert to int.
  return {text.begin(), text.end()};
}

// Joins typed text with keys that are awkward in a string. The left side is taken by value, so
// appending changes only the copy.
std::vector<int> operator+(std::vector<int> a, const std::vector<int>& b) {
  a.insert(a.end(), b.begin(), b.end());
  return a;
}

// Shared by all the moves: one list of keys and the window expected after them. A key that sends a
// code after 0 takes two places in the list.
struct move_case {
  const char* name;
  std::vector<int> keys;
  std::string top, bottom;  // the first and the last row of the entry shown
  int status;
};

void PrintTo(const move_case& c, std::ostream* os) {
  *os << c.name;
}

class move_cases : public ::testing::TestWithParam<move_case> {};

// 10 rows: the title row, 8 of the entry, the status row.
TEST_P(move_cases, show_the_window) {
  // The keys differ from case to case and the entry is the same, so the expected lines can be
  // worked out from 50 lines and 8 rows.
  const move_case& c = GetParam();
  scratch_dir dir;
  write_file("NEBHELP.IDX", "ent\n0\n");
  write_file("NEBHELP.TXT", numbered());
  const viewed v = view_on("ent", c.keys);
  // The size is checked first because the rows below are taken by index.
  ASSERT_EQ(v.shown.columns, 40);
  ASSERT_EQ(v.shown.rows, 10);
  // L1 stands right under the title row, although entry_lines puts an empty line between them: the
  // viewer gives that line no row.
  EXPECT_EQ(v.rows[1], c.top);
  EXPECT_EQ(v.rows[8], c.bottom);
  EXPECT_EQ(v.status, c.status);
}

// The first of the two values that a special key sends; the second says which key. In the cases 81
// pages down, 73 pages up, 80 and 72 move a line, and 79 and 71 go to the end and the start.
constexpr int scan = 0;
// A page is the 8 rows of the entry, so one Space leads from L1 to L9 and two to L17. The end puts
// 50 - 8 + 1 = 43 on top, and no key goes further. The last argument turns each name into a part
// of the test's name, so names may have only letters, digits and underscores and must not repeat.
INSTANTIATE_TEST_SUITE_P(
    viewer, move_cases,
    ::testing::Values(
        move_case{"first_screen", {}, "L1", "L8", 26},
        move_case{"space_pages_down", {' '}, "L9", "L16", 26},
        move_case{"f_and_page_down", {'f', scan, 81}, "L17", "L24", 26},
        move_case{"b_pages_up", {' ', ' ', 'b'}, "L9", "L16", 26},
        move_case{"page_up_stops_at_the_top", {' ', scan, 73, scan, 73}, "L1", "L8", 26},
        move_case{"enter_j_and_down_move_a_line", {13, 'j', scan, 80}, "L4", "L11", 26},
        move_case{"k_and_up_move_back", {' ', 'k', scan, 72}, "L7", "L14", 26},
        move_case{"up_stops_at_the_top", {'k'}, "L1", "L8", 26},
        move_case{"G_shows_the_end", {'G'}, "L43", "L50", 26},
        move_case{"end_key", {scan, 79}, "L43", "L50", 26},
        move_case{"paging_past_the_end_stays", {'G', ' ', ' ', 'j'}, "L43", "L50", 26},
        move_case{"g_and_home_go_back_to_the_start", {'G', 'g', ' ', scan, 71}, "L1", "L8", 26},
        move_case{"q_leaves_at_once", {' ', 'q', ' '}, "L9", "L16", 'q'},
        move_case{"escape_leaves", {27, ' '}, "L1", "L8", 27},
        move_case{"ctrl_c_leaves", {'G', 3}, "L43", "L50", 3},
        move_case{"other_keys_do_nothing", {'x', '9', '\t', scan, 59}, "L1", "L8", 26}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(viewer, status_row_says_where_and_the_keys) {
  scratch_dir dir;
  write_file("NEBHELP.IDX", "ent\n0\n");
  write_file("NEBHELP.TXT", numbered());
  // 9 is Tab, given as the next key. Both the "Tab next" on the status row and the mark on the
  // title row depend on it.
  const viewed first = view_on("ent", {}, 60, 10, 9);
  EXPECT_EQ(first.rows[9], " ent  q quit  Space b page  / ? n N find  Tab next  1-8/50");
  // Arguments are the column and then the row, both from 0, so this looks at the second cell of
  // the last row.
  EXPECT_EQ(first.shown.attribute(1, 9), 0x70);
  EXPECT_EQ(first.rows[0], "NEBHELP ent - numbered                                1/1 .");
  // No next key is given here. "END" appears once the last line is in the window.
  EXPECT_EQ(view_on("ent", {'G'}, 60, 10).rows[9].substr(40), "      43-50/50 END");
}

TEST(viewer, long_lines_wrap_with_a_mark) {
  scratch_dir dir;
  const std::string line(100, 'w');
  // The entry is followed by another one, so that the test also sees where the first stops.
  write_file("NEBHELP.IDX", "ent\n0\n");
  write_file("NEBHELP.TXT", "#ent\n" + line + "\nafter\n#next\n");
  const viewed v = view_on("ent", {});
  // A row that goes on gives its last column to the mark, so 100 letters in 40 columns take 39, 39
  // and 22. The last piece has no mark.
  const std::string marked = std::string(39, 'w') + "\x1a";
  EXPECT_EQ(v.rows[1], marked);
  EXPECT_EQ(v.rows[2], marked);
  EXPECT_EQ(v.rows[3], std::string(22, 'w'));
  EXPECT_EQ(v.rows[4], "after");
  EXPECT_EQ(v.rows[5], "") << "the next entry is not shown";
}

TEST(viewer, fills_a_window_of_any_size) {
  scratch_dir dir;
  write_file("NEBHELP.IDX", "ent\n0\n");
  write_file("NEBHELP.TXT", numbered());
  // The title and status rows are taken off: 25 rows page by 23, to L24, and 12 page by 10, to
  // L11. With 50 rows 48 lines show at once, and the page stops where the end is reached, at 50 -
  // 48 + 1 = 3.
  const struct {
    int columns, rows;
    const char* top;  // after a page down
  } cases[] = {{40, 25, "L24"}, {60, 50, "L3"}, {132, 12, "L11"}};
  for (const auto& c : cases) {
    const viewed v = view_on("ent", {' '}, c.columns, c.rows);
    EXPECT_EQ(v.shown.columns, c.columns);
    EXPECT_EQ(v.shown.rows, c.rows);
    EXPECT_EQ(v.rows[1], c.top) << c.columns << "x" << c.rows;
  }
}

TEST(viewer, draws_black_as_black_where_the_terminal_has_its_own_background) {
  scratch_dir dir;
  write_file("NEBHELP.IDX", "ent\n0\n");
  write_file("NEBHELP.TXT", numbered());
  memory_host host(topic_screen("ent"), {});
  init_console(host);
  run_help({.sets = {}, .next_key = -1, .hints = false, .viewer = true});
  EXPECT_TRUE(host.black_background);
  // A second host is needed because the flag stays on the first one after its run.
  memory_host exact(topic_screen("ent"), {});
  init_console(exact);
  // Without options the viewer is off, and the same entry must leave the terminal's background
  // alone.
  run_help();
  EXPECT_FALSE(exact.black_background) << "the exact display keeps the terminal's own";
}

// A window that becomes 60x12 after the first key, as a resize makes it.
class resized_host : public memory_host {
 public:
  using memory_host::memory_host;
  int read_key() override {
    // One key has been read when the second is asked for, so the size changes after the viewer has
    // laid out and paged the entry for the old window.
    if (key_reads == 1) {
      window_columns = 60;
      window_rows = 12;
    }
    return memory_host::read_key();
  }
};

TEST(viewer, a_new_window_size_lays_the_entry_out_again_at_the_next_key) {
  scratch_dir dir;
  write_file("NEBHELP.IDX", "ent\n0\n");
  write_file("NEBHELP.TXT", numbered());
  // Space pages by the old 8 rows to L9. The key 12 does not move the window, so what changes
  // afterwards comes from the new size alone.
  resized_host host(topic_screen("ent"), {' ', 12});
  host.window_columns = 40;
  host.window_rows = 10;
  init_console(host);
  run_help({.sets = {}, .next_key = -1, .hints = false, .viewer = true});
  EXPECT_EQ(console_screen().columns, 60);
  EXPECT_EQ(console_screen().rows, 12);
  EXPECT_EQ(rows_of(console_screen())[1], "L9") << "the same line at the top";
  // 12 rows leave 10 for the entry, so with L9 still on top the last one is L18.
  EXPECT_EQ(rows_of(console_screen())[10], "L18");
}

TEST(viewer, a_host_without_a_window_size_keeps_the_screen) {
  scratch_dir dir;
  write_file("NEBHELP.IDX", "ent\n0\n");
  write_file("NEBHELP.TXT", numbered());
  // No window size is set on this host. The page down to L24 shows that the viewer then works with
  // the 23 rows between the title and the status row of the screen it started with.
  memory_host host(topic_screen("ent"), {' '});
  init_console(host);
  run_help({.sets = {}, .next_key = -1, .hints = false, .viewer = true});
  EXPECT_EQ(console_screen().columns, 80);
  EXPECT_EQ(rows_of(console_screen())[1], "L24");
}

// What a search leaves behind: where the window stands, which rows carry the hit colour, and what
// the status row says.
struct search_case {
  const char* name;
  std::vector<int> keys;
  std::string top;            // the first row of the entry shown
  std::vector<int> hit_rows;  // 1-based, the rows marked
  std::string message;        // the status row's start, or "" for any
};

void PrintTo(const search_case& c, std::ostream* os) {
  *os << c.name;
}

class search_cases : public ::testing::TestWithParam<search_case> {};

// Lines L1 to L50, with "Foo" in L20 and "foo" in L30 and L31.
TEST_P(search_cases, find_and_mark) {
  const search_case& c = GetParam();
  scratch_dir dir;
  std::string text = numbered();
  // The line feed is part of what is looked for, so each pattern fits one line and the replacement
  // keeps the line count at 50.
  for (const auto& [line, word] :
       {std::pair{"L20\n", "L20 Foo\n"}, {"L30\n", "L30 foo\n"}, {"L31\n", "L31 foo\n"}})
    text.replace(text.find(line), std::string(line).size(), word);
  write_file("NEBHELP.IDX", "ent\n0\n");
  write_file("NEBHELP.TXT", text);
  const viewed v = view_on("ent", c.keys);
  // Only the beginning is compared, so a case can say "L20" for the line that now reads "L20 Foo".
  EXPECT_EQ(v.rows[1].substr(0, c.top.size()), c.top);
  for (int row = 2; row <= 9; ++row) {
    // Column 4 is where the word starts after "L20 ", so one cell is enough to tell whether the
    // hit is marked. Rows count from 1 in the cases and from 0 on the screen.
    const bool marked = v.shown.attribute(4, row - 1) == 0x60;
    // Every entry row is checked both ways, so a mark on a row that is not listed fails as well.
    const bool expected = std::find(c.hit_rows.begin(), c.hit_rows.end(), row) != c.hit_rows.end();
    EXPECT_EQ(marked, expected) << "row " << row;
  }
  if (!c.message.empty()) {
    EXPECT_EQ(v.rows[9].substr(1, c.message.size()), c.message);
  }
}

// After "/foo" the window is L20 to L27. "n" finds L30 outside it and puts that on top, with L31
// marked below; another "n" reaches L31 inside the window, which stays. From the end "?" meets L31
// first, so only one row is marked then. A capital in the word makes case count, which leaves
// "Foo" a single hit.
INSTANTIATE_TEST_SUITE_P(
    viewer, search_cases,
    ::testing::Values(
        search_case{"slash_finds_either_case", typed("/foo\r"), "L20", {2}, ""},
        search_case{"n_moves_the_window_to_a_hit_off_it", typed("/foo\rn"), "L30", {2, 3}, ""},
        search_case{"n_to_a_hit_on_the_window_stays", typed("/foo\rnn"), "L30", {2, 3}, ""},
        search_case{"N_goes_the_other_way", typed("/foo\rnN"), "L20", {2}, ""},
        search_case{
            "a_capital_keeps_the_case", typed("/Foo\rn"), "L20", {2}, "Not found below: Foo"},
        search_case{"question_mark_searches_up", typed("G?foo\r"), "L31", {2}, ""},
        search_case{"n_after_a_question_mark_goes_on_up", typed("G?foo\rn"), "L30", {2, 3}, ""},
        search_case{
            "escape_drops_the_word", typed("/foo") + std::vector<int>{27}, "L1", {}, "ent  q quit"},
        search_case{"backspace_mends_the_word", typed("/fox\bo\r"), "L20", {2}, ""},
        search_case{"n_before_any_word", typed("n"), "L1", {}, "No word to find yet"},
        search_case{"missing_word", typed("/zzz\r"), "L1", {}, "Not found below: zzz"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(viewer, the_word_is_typed_on_the_status_row) {
  scratch_dir dir;
  write_file("NEBHELP.IDX", "ent\n0\n");
  write_file("NEBHELP.TXT", numbered());
  // The keys run out while the word is still being typed, so the end of input is also tried from
  // the status row.
  const viewed v = view_on("ent", typed("/L4"));
  ASSERT_GE(v.screens.size(), 4u);
  // Screen 0 is the entry, and one more follows each key: "/", "L" and "4". Screen 3 is therefore
  // the first with the whole word.
  EXPECT_EQ(rows_of(v.screens[3])[9].substr(0, 5), " /L4 ");
  // A blank, the slash and two letters fill columns 0 to 3.
  EXPECT_EQ(v.screens[3].cursor_x, 4) << "the cursor after the word";
  EXPECT_EQ(v.screens[3].cursor_y, 9);
  EXPECT_EQ(v.status, 26) << "the end of the keys leaves from the status row too";
}

TEST(viewer, tab_and_shift_tab_show_the_other_entries_anywhere) {
  scratch_dir dir;
  // The first entry takes 13 + 3 + 3 bytes, so the second starts at 19. Both have the same name,
  // which makes them the two matches of one topic.
  write_file("NEBHELP.IDX", "ent\n0\nent\n19\n");
  write_file("NEBHELP.TXT", "#ent - first\nA1\nA2\n#ent - second\nB1\n");
  // Shift-Tab is a special key and sends two values, 0 and 15. From the first entry it wraps back
  // to the last.
  const std::vector<int> shift_tab{0, 15};
  struct {
    std::vector<int> keys;
    const char* title;
    const char* mark;
  } cases[] = {{{}, "NEBHELP ent - first", "1/2 ."},
               {{'j', '\t'}, "NEBHELP ent - second", "2/2 ."},
               {{'\t', '\t'}, "NEBHELP ent - first", "1/2 ."},
               {shift_tab, "NEBHELP ent - second", "2/2 ."},
               {std::vector<int>{'\t'} + shift_tab, "NEBHELP ent - first", "1/2 ."}};
  for (const auto& c : cases) {
    const viewed v = view_on("ent", c.keys, 40, 10, 9);
    EXPECT_EQ(v.rows[0].substr(0, std::string(c.title).size()), c.title);
    // The mark ends one column short of the edge: 5 characters from column 34 fill up to column 38
    // of 40.
    EXPECT_EQ(v.rows[0].substr(34), c.mark);
    // The status is the end of the keys, so Tab was used up by the viewer and did not end the run
    // as an unknown key would elsewhere.
    EXPECT_EQ(v.status, 26);
  }
}

TEST(viewer, a_miss_keeps_its_hints_and_a_digit_shows_the_entry) {
  scratch_dir dir;
  write_file("NEBHELP.IDX", "entry\n0\n");
  write_file("NEBHELP.TXT", "#entry - the one\nbody\n");
  // The topic is misspelt on purpose; "1" chooses the only name near it, and the entry must then
  // open in the viewer, which waits on until the keys end.
  memory_host host(topic_screen("entyr"), {'1'});
  host.window_columns = 40;
  host.window_rows = 10;
  init_console(host);
  const int status = run_help({.sets = {}, .next_key = 9, .hints = true, .viewer = true});
  // 23 characters are the label and the title; the rest of the row is left out because the mark
  // may stand there.
  EXPECT_EQ(rows_of(console_screen())[0].substr(0, 23), "NEBHELP entry - the one");
  EXPECT_EQ(status, 26);
}

// Two man pages and an info node, each a set of its own help file.
void write_references() {
  // The numbers must agree with the sizes that the text is padded to below. The last node is
  // indexed as "other" alone, though its full name is "(manual)other thing".
  write_file("NEBHELP.IDX", "alpha\n0\nbeta\n80\nnode\n140\nother\n240\n");
  std::string text =
      "#alpha - the first\n"              // 0
      "ALPHA(1)   Commands   ALPHA(1)\n"  // 19
      "See beta(1), and gamma(7).\n";     // 51
  // Line feeds fill the text up to the place where the next entry is indexed. The text before must
  // be shorter than that, as resize would otherwise cut it off.
  text.resize(80, '\n');
  text += "#beta - the second\nbeta(1)\nback to alpha(1)\n";  // 80
  text.resize(140, '\n');
  // Both ways of writing a note lead to the same node: one is broken across two lines and names no
  // manual, the other has a label before the node.
  text += "#(manual)node - a node\n*Note Other\nthing::, and *note x: (manual)other thing.\n";
  text.resize(240, '\n');
  text += "#(manual)other thing - the other\nend\n";
  write_file("NEBHELP.TXT", text);
}

// One walk through references: the word that opens the viewer, the keys, and the page and place it
// ends at.
struct reference_case {
  const char* name;
  const char* word;
  std::vector<int> keys;
  std::string top;     // the first row of the entry shown
  std::string status;  // the status row's start: the page's name, or a message
  // Some cases use a window of 4 rows. With 10 the whole entry of alpha fits, and there would be
  // no line to move to.
  int rows = 10;       // the window's
};

void PrintTo(const reference_case& c, std::ostream* os) {
  *os << c.name;
}

class reference_cases : public ::testing::TestWithParam<reference_case> {};

TEST_P(reference_cases, follow_and_come_back) {
  const reference_case& c = GetParam();
  scratch_dir dir;
  write_references();
  const viewed v = view_on(c.word, c.keys, 40, c.rows);
  EXPECT_EQ(v.rows[1], c.top);
  // The status row is the last one of whatever window the case asked for, and its text starts
  // after one blank.
  EXPECT_EQ(v.rows[c.rows - 1].substr(1, c.status.size()), c.status);
}

// With nothing chosen yet, "]" takes the first reference on the screen and "[" the last, so in
// alpha they give beta(1) and gamma(7). Enter follows the choice, and only without one does it
// move a line. Backspace undoes one step at a time, and restores the line that was on top as well
// as the page. A reference that leads nowhere leaves the page as it was.
INSTANTIATE_TEST_SUITE_P(
    viewer, reference_cases,
    ::testing::Values(
        reference_case{"man_page_named_by_its_header",
                       "alpha",
                       {},
                       "ALPHA(1)   Commands   ALPHA(1)",
                       "alpha(1)  q quit"},
        reference_case{"bracket_and_enter_follow", "alpha", typed("]\r"), "beta(1)", "beta(1)  q"},
        reference_case{"backspace_comes_back_to_the_same_place", "alpha", typed("j]\r\b"),
                       "See beta(1), and gamma(7).", "alpha(1)  q", 4},
        reference_case{"back_as_far_as_they_came", "alpha", typed("]\r]\r\b\b"),
                       "ALPHA(1)   Commands   ALPHA(1)", "alpha(1)  q"},
        reference_case{"back_with_nowhere_to_go", "alpha", typed("\b"),
                       "ALPHA(1)   Commands   ALPHA(1)", "Nothing to go back to"},
        reference_case{"a_reference_no_set_holds", "alpha", typed("[\r"),
                       "ALPHA(1)   Commands   ALPHA(1)", "No entry for gamma(7)"},
        reference_case{"enter_without_a_choice_moves_a_line", "alpha", typed("\r"),
                       "See beta(1), and gamma(7).", "alpha(1)  q", 4},
        reference_case{"info_note_across_lines", "node", typed("]\r"), "end",
                       "(manual)other thing"},
        reference_case{"info_note_with_a_label", "node", typed("[\r\b"), "*Note Other",
                       "(manual)node  q"},
        reference_case{"no_reference_on_the_screen", "other", typed("]"), "end",
                       "No reference on this screen"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(viewer, the_chosen_reference_is_marked) {
  scratch_dir dir;
  write_references();
  const viewed v = view_on("alpha", typed("]"));
  // The place in the row's text is also the column on the screen, so it can be used to read the
  // colour.
  const std::size_t beta = v.rows[2].find("beta(1)");
  // This stops the test before a place that was not found is turned into a column.
  ASSERT_NE(beta, std::string::npos);
  // Three colours are told apart: the chosen reference, the others, and the page's own header,
  // which has the form of a reference but must not lead to itself.
  EXPECT_EQ(v.shown.attribute(static_cast<int>(beta), 2), 0x2F);
  const std::size_t gamma = v.rows[2].find("gamma(7)");
  EXPECT_EQ(v.shown.attribute(static_cast<int>(gamma), 2), 0x0A) << "other references in green";
  EXPECT_EQ(v.shown.attribute(0, 1), 0x0B) << "its own header is not a reference";
}

struct entry_lines_case {
  const char* name;
  std::string text;
  std::vector<std::string> lines;
};

// An entry ends at a "#" only in the first column; after a blank it is text. Long lines come back
// whole, as the wrapping is left to wrap_lines, which knows the width.
TEST(viewer, entry_lines_join_long_lines_and_end_at_a_hash) {
  const std::string long_line(200, 'x');
  const entry_lines_case cases[] = {
      {"title_and_blank_row", "#t\nbody\n", {"t", "", "body"}},
      {"hash_ends", "#t\na\n#u\nb\n", {"t", "", "a"}},
      {"blank_then_hash", "#t\n #not an end\n", {"t", "", " #not an end"}},
      {"long_line_whole", "#t\n" + long_line + "\nz\n", {"t", "", long_line, "z"}},
      {"long_title_whole", "#" + long_line + "\nz\n", {long_line, "", "z"}},
      {"crlf", "#t\r\na\r\n", {"t", "", "a"}},
      {"no_final_line_feed", "#t\na", {"t", "", "a"}},
  };
  for (const entry_lines_case& c : cases) {
    // A new directory for each case, so no text is left over from the one before.
    scratch_dir dir;
    write_file("NEBHELP.TXT", c.text);
    text_file* text = open_text_file("NEBHELP.TXT");
    // The position is the index's number plus 1, so 1 means the entry whose "#" is byte 0, and
    // reading begins at its title.
    EXPECT_EQ(entry_lines(text, 1), c.lines) << c.name;
    close_text_file(text);
  }
  // A null file stands for a text that could not be opened. The message comes back as the entry's
  // only line, so the viewer can show it like any other.
  EXPECT_EQ(entry_lines(nullptr, 1), std::vector<std::string>{"*** NEBHELP.TXT not found ***"});
}

// A header with the same name and section at both ends gives the page's name, in small letters.
// "Some text(1) here" is no header, so the name then comes from the title, up to the " - " if
// there is one.
TEST(viewer, page_names) {
  const struct {
    std::vector<std::string> lines;
    const char* name;
  } cases[] = {
      {{"printf - format", "", "PRINTF(1)     User Commands     PRINTF(1)"}, "printf(1)"},
      {{"printf - format", "", "printf(3)   Library Functions Manual   printf(3)"}, "printf(3)"},
      {{"(coreutils)ls invocation - List directory contents", "", "10.1 'ls'"},
       "(coreutils)ls invocation"},
      {{"Quick start - how to begin", "", "Some text(1) here"}, "Quick start"},
      {{"plain"}, "plain"},
  };
  for (const auto& c : cases)
    EXPECT_EQ(page_name(c.lines), c.name);
}

TEST(viewer, wrap_lines_at_any_width) {
  // An empty line, one that exactly fills the narrow width and one twice as long: the edges at
  // which a row too many or too few would appear.
  const std::vector<std::string> lines{"", "abcde", "abcdefghij"};
  using rows = std::vector<std::tuple<std::size_t, std::size_t, std::size_t, bool>>;
  // Rows are turned into tuples, which can be compared and are printed by GoogleTest when they
  // differ.
  auto of = [](const std::vector<wrapped_row>& w) {
    rows out;
    for (const wrapped_row& r : w)
      out.emplace_back(r.line, r.start, r.length, r.goes_on);
    return out;
  };
  // At width 10 the longest line just fits, so no row goes on; an empty line still takes a row of
  // its own.
  EXPECT_EQ(of(wrap_lines(lines, 10)),
            (rows{{0, 0, 0, false}, {1, 0, 5, false}, {2, 0, 10, false}}));
  EXPECT_EQ(
      of(wrap_lines(lines, 5)),
      (rows{
          {0, 0, 0, false}, {1, 0, 5, false}, {2, 0, 4, true}, {2, 4, 4, true}, {2, 8, 2, false}}));
}

// What counts as a reference depends on the manual. With an empty one, the form name(section) is
// taken, where the section starts with a digit, so strlen(src) is a call. Within an info manual
// only notes and menu items count, and a node without a manual of its own gets the current one.
TEST(viewer, references_in_lines) {
  const struct {
    std::vector<std::string> lines;
    const char* manual;
    std::vector<std::string> names;
  } cases[] = {
      {{"t", "see strncpy(3), feature_test_macros(7)."},
       "",
       {"strncpy(3)", "feature_test_macros(7)"}},
      {{"t", "call strlen(src) and f(x) but not x(1"}, "", {}},
      {{"t", "ssl(1ssl) and a-b.c(3p)"}, "", {"ssl(1ssl)", "a-b.c(3p)"}},
      {{"t", "*Note chown invocation::."}, "coreutils", {"(coreutils)chown invocation"}},
      {{"t", "see *note Common", "   options::, then"}, "coreutils", {"(coreutils)Common options"}},
      {{"t", "*note ls: (find)Invoking find, and more"}, "x", {"(find)Invoking find"}},
      {{"t", "* ls invocation::    List"}, "coreutils", {"(coreutils)ls invocation"}},
      {{"t", "printf(3) in an info node"}, "m", {}},
      // Many notes whose node never ends: each looks no further than a node name goes.
      {{"t",
        [] {
          // This makes one line of 1.1 million bytes with 100,000 starts of a note. If each search
          // ran on to the end of the line, the work would grow with the square of their number.
          std::string many;
          for (int i = 0; i < 100000; ++i)
            many += "*note x: y ";
          return many;
        }()},
       "m",
       {}},
  };
  for (const auto& c : cases) {
    std::vector<std::string> names;
    for (const text_reference& r : line_references(c.lines, 1, c.manual))
      names.push_back(r.name);
    // Names are compared in the order of the text, which is the order in which the viewer steps
    // through them.
    EXPECT_EQ(names, c.names) << c.lines[1];
  }
}

}  // namespace
}  // namespace nebhelp
