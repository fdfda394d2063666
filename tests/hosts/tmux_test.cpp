// The tmux host's reading of a pane: display-message answers, capture-pane
// text recorded on real panes, and the start screen and topic they give.
#include "hosts/tmux.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <ostream>

#include "hosts/tmux_pane.h"
#include "test_support.h"

namespace nebhelp {
namespace {

using testing::screen_row;

std::string fixture(const std::string& name) {
  return testing::read_file(std::string(NEBHELP_SOURCE_DIR) + "/tests/fixtures/tmux/" + name);
}

struct view_case {
  const char* name;
  const char* answer;
  std::optional<pane_view> view;
};

// Case names, not bytes, in test listings.
void PrintTo(const view_case& c, std::ostream* os) {
  *os << c.name;
}

class view_cases : public ::testing::TestWithParam<view_case> {};

TEST_P(view_cases, parse) {
  const auto got = parse_pane_view(GetParam().answer);
  ASSERT_EQ(got.has_value(), GetParam().view.has_value());
  if (!got) return;
  const pane_view& want = *GetParam().view;
  EXPECT_EQ(got->id, want.id);
  EXPECT_EQ(std::vector<int>({got->columns, got->rows, got->cursor_x, got->cursor_y,
                              got->scroll_position, got->shell_row}),
            std::vector<int>({want.columns, want.rows, want.cursor_x, want.cursor_y,
                              want.scroll_position, want.shell_row}));
}

INSTANTIATE_TEST_SUITE_P(
    tmux, view_cases,
    ::testing::Values(
        view_case{"pane", "%0,80,6,41,1,0,,,\n", pane_view{"%0", 80, 6, 41, 1, 0, 1}},
        // The pane's own cursor, on row 5, is row 9 of the view scrolled back by 4.
        view_case{"copy_mode_cursor", "%12,80,6,10,5,1,8,4,4\n",
                  pane_view{"%12", 80, 6, 8, 4, 4, 9}},
        view_case{"other_mode_keeps_the_cursor", "%3,80,6,2,3,1,,,\n",
                  pane_view{"%3", 80, 6, 2, 3, 0, 3}},
        view_case{"empty", "", std::nullopt},
        view_case{"no_line_end", "%0,80,6,41,1,0,,,", std::nullopt},
        view_case{"two_lines", "%0,80,6,41,1,0,,,\n%1,80,6,41,1,0,,,\n", std::nullopt},
        view_case{"error_text", "unknown variable\n", std::nullopt},
        view_case{"fields_missing", "%0,80,6,41,1\n", std::nullopt},
        view_case{"bad_pane_id", "0,80,6,41,1,0,,,\n", std::nullopt},
        view_case{"empty_pane", "%0,0,6,0,0,0,,,\n", std::nullopt},
        view_case{"pending_wrap_cursor_in_the_last_column", "%0,80,6,80,1,0,,,\n",
                  pane_view{"%0", 80, 6, 79, 1, 0, 1}},
        view_case{"cursor_off_the_pane", "%0,80,6,81,1,0,,,\n", std::nullopt},
        view_case{"copy_cursor_past_the_last_column", "%0,80,6,1,1,1,80,4,0\n", std::nullopt},
        view_case{"negative_cursor", "%0,80,6,-1,1,0,,,\n", std::nullopt},
        view_case{"copy_cursor_off_the_pane", "%0,80,6,1,1,1,8,6,0\n", std::nullopt},
        view_case{"copy_mode_without_scroll", "%0,80,6,1,1,1,8,4,\n", std::nullopt},
        view_case{"number_with_junk", "%0,80x,6,1,1,0,,,\n", std::nullopt}),
    [](const auto& info) { return std::string(info.param.name); });

// A runner that replays recorded answers and keeps the commands it was given:
// `first` answers the first question, the pane's view and visible lines;
// `second` a capture of the lines scrolled back in copy mode.
struct replay {
  std::optional<std::string> first, second;
  std::vector<std::vector<std::string>> calls;
  command_runner runner() {
    return [this](const std::vector<std::string>& argv) {
      calls.push_back(argv);
      return argv.at(1) == "display-message" ? first : second;
    };
  }
};

TEST(tmux_host, reads_the_pane_and_the_word_under_its_cursor) {
  replay tmux{fixture("colours.display") + fixture("colours.capture"), std::nullopt, {}};
  const terminal_start got = read_tmux_start(tmux.runner(), 80, 6);
  ASSERT_EQ(tmux.calls.size(), 1u);
  EXPECT_EQ(tmux.calls[0], (std::vector<std::string>{"tmux", "display-message", "-p", pane_format,
                                                     ";", "capture-pane", "-p", "-e", "-J"}));
  EXPECT_EQ(got.start.cursor_x, 41);
  EXPECT_EQ(got.start.cursor_y, 1);
  EXPECT_EQ(testing::topic_of(got.start),
            "strcpy(d, s)" + std::string(18, ' '));  // and the blanks after it
  EXPECT_EQ(got.style.default_background, -1);       // an explicit black was under the cursor
}

TEST(tmux_host, a_word_between_box_lines) {
  replay tmux{fixture("line_drawing.display") + fixture("line_drawing.capture"), std::nullopt, {}};
  EXPECT_EQ(testing::topic_of(read_tmux_start(tmux.runner(), 80, 6).start), "box ");
}

// A word that wraps at the pane's right edge is read whole, with the cursor
// on either half; the rest of its line follows it, the pane's other rows stay.
TEST(tmux_host, a_word_wrapped_at_the_edge_is_one_word) {
  const std::string capture = fixture("wrapped.capture");
  const std::string topic = "strcpy(d, s)" + std::string(18, ' ');
  for (const std::string cursor : {"1,1", "78,0"}) {
    std::string view = fixture("wrapped.display");
    view.replace(view.find("1,1,0"), 3, cursor);
    replay tmux{view + capture, std::nullopt, {}};
    const terminal_start got = read_tmux_start(tmux.runner(), 80, 6);
    EXPECT_EQ(testing::topic_of(got.start), topic) << cursor;
    EXPECT_EQ(got.start.columns, 80) << cursor;
    EXPECT_EQ(got.start.cursor_y, cursor == "1,1" ? 1 : 0) << cursor;
    EXPECT_EQ(screen_row(got.start, 2), std::string(80, ' ')) << cursor;
  }
}

// Copy mode scrolled back: the lines of the first answer are the live screen,
// and the view asks for those it shows.
replay copy_mode() {
  return {fixture("copy_mode.display") + "live screen\n", fixture("copy_mode.capture"), {}};
}

TEST(tmux_host, copy_mode_reads_the_view_scrolled_back) {
  replay tmux = copy_mode();
  const terminal_start got = read_tmux_start(tmux.runner(), 80, 6);
  ASSERT_EQ(tmux.calls.size(), 2u);
  EXPECT_EQ(tmux.calls[1], (std::vector<std::string>{"tmux", "capture-pane", "-p", "-e", "-J", "-t",
                                                     "%0", "-S", "-4", "-E", "1"}));
  EXPECT_EQ(got.start.cursor_x, 8);
  EXPECT_EQ(got.start.cursor_y, 4);
  EXPECT_EQ(testing::topic_of(got.start), "printf" + std::string(24, ' '));
  EXPECT_EQ(got.style.default_background, 0);  // the terminal's own background
}

// The pane is read as an 80-column screen, whatever our terminal's width; its
// rows are our terminal's, with blanks below the pane's.
TEST(tmux_host, any_terminal_gets_the_pane_as_80_columns) {
  for (int columns : {40, 80, 90}) {
    replay tmux = copy_mode();
    const terminal_start got = read_tmux_start(tmux.runner(), columns, 7);
    EXPECT_EQ(got.start.columns, 80) << columns;
    EXPECT_EQ(got.start.rows, 7) << columns;
    EXPECT_EQ(testing::topic_of(got.start), "printf" + std::string(24, ' ')) << columns;
  }
}

TEST(tmux_host, failures_give_an_unknown_screen) {
  replay gone = copy_mode();
  gone.second = std::nullopt;  // the pane went away between the questions
  const replay cases[] = {
      {std::nullopt, std::nullopt, {}},            // tmux missing, slow or failing
      {"no server running\n", std::nullopt, {}},   // nonsense
      {"%0,80,6,10,5,1,8,4,4", std::nullopt, {}},  // not even a line
      gone,
  };
  for (replay tmux : cases) {
    const terminal_start got = read_tmux_start(tmux.runner(), 80, 6);
    EXPECT_EQ(got.start, unknown_start(80, 6).start);
    EXPECT_EQ(got.style.default_background, 0);
  }
  // A terminal without the row of the pane's cursor.
  replay small{fixture("colours.display") + fixture("colours.capture"), std::nullopt, {}};
  EXPECT_EQ(read_tmux_start(small.runner(), 80, 1).start, unknown_start(80, 1).start);
}

// The bindings' capture: the view from the popup's environment, the lines
// from the file they saved in a private directory.
struct saved_fixture {
  testing::scratch_dir dir;
  std::string view;
  std::string file;
  saved_fixture(const std::string& name, const std::string& capture)
      : view(fixture(name + ".display")), file(dir.path() + "/nebhelp-4242") {
    view.pop_back();  // the environment holds no line end
    testing::write_file(file, capture);
  }
};

// tmux asked nothing: the bindings' capture holds the lines.
const command_runner no_tmux = [](const std::vector<std::string>& argv) {
  ADD_FAILURE() << "tmux asked: " << argv.at(1);
  return std::optional<std::string>();
};

TEST(tmux_host, reads_the_capture_of_the_bindings) {
  struct {
    const char* name;
    std::string topic;
    int cursor_x, cursor_y;
  } cases[] = {{"colours", "strcpy(d, s)" + std::string(18, ' '), 41, 1},
               {"copy_mode", "printf" + std::string(24, ' '), 8, 4}};
  for (const auto& c : cases) {
    saved_fixture f(c.name, fixture(std::string(c.name) + ".capture"));
    const terminal_start got = read_pane_start(f.view, read_capture(f.file), no_tmux, 80, 6);
    EXPECT_EQ(testing::topic_of(got.start), c.topic) << c.name;
    EXPECT_EQ(got.start.cursor_x, c.cursor_x) << c.name;
    EXPECT_EQ(got.start.cursor_y, c.cursor_y) << c.name;
    EXPECT_EQ(::access(f.file.c_str(), F_OK), 0) << c.name << ": the bindings remove it";
  }
}

TEST(tmux_host, only_a_capture_of_the_bindings_in_a_private_place_is_taken) {
  struct {
    const char* name;
    void (*spoil)(saved_fixture&);
  } cases[] = {
      {"missing file", [](saved_fixture& f) { ::unlink(f.file.c_str()); }},
      {"directory open to others", [](saved_fixture& f) { ::chmod(f.dir.path().c_str(), 0755); }},
      {"a link in place of the file",
       [](saved_fixture& f) {
         ::rename(f.file.c_str(), (f.file + ".real").c_str());
         ::symlink((f.file + ".real").c_str(), f.file.c_str());
       }},
      {"not a capture's name", [](saved_fixture& f) { f.file = f.dir.path() + "/capture"; }},
      {"no number", [](saved_fixture& f) { f.file = f.dir.path() + "/nebhelp-"; }},
      {"not a number", [](saved_fixture& f) { f.file = f.dir.path() + "/nebhelp-42x"; }},
      {"a relative path", [](saved_fixture& f) { f.file = "nebhelp-4242"; }},
  };
  for (const auto& c : cases) {
    saved_fixture f("colours", fixture("colours.capture"));
    // A file of the user's that the popup's environment names by mistake is never removed.
    const std::string real = f.dir.path() + "/capture";
    testing::write_file(real, "keep");
    c.spoil(f);
    EXPECT_FALSE(read_capture(f.file)) << c.name;
    EXPECT_EQ(testing::read_file(real), "keep") << c.name;
  }
}

// NEBHELP_CAPTURE set by someone else than the bindings, naming a file of the
// user's in a private directory by a capture's name: it may be read as the
// pane, but it stays, as does a file with a second name, which is not read.
TEST(tmux_host, a_forged_capture_is_never_removed) {
  saved_fixture f("colours", "the user's own");
  const std::string second = f.dir.path() + "/nebhelp-17";
  ASSERT_EQ(::link(f.file.c_str(), second.c_str()), 0);
  EXPECT_FALSE(read_capture(second)) << "a file of two names";
  EXPECT_FALSE(read_capture(f.file));
  EXPECT_EQ(testing::read_file(f.file), "the user's own");
  EXPECT_EQ(testing::read_file(second), "the user's own");
  ASSERT_EQ(::unlink(second.c_str()), 0);
  EXPECT_EQ(read_capture(f.file), "the user's own");
  EXPECT_EQ(testing::read_file(f.file), "the user's own") << "read, and left where it was";
}

// Where the bindings found no private place for a capture, or the capture
// was refused, the popup asks tmux for the pane that the view names.
TEST(tmux_host, without_a_capture_the_popup_asks_tmux_for_the_pane) {
  struct {
    const char* name;
    std::vector<std::string> asked;
  } cases[] = {
      {"colours", {"tmux", "capture-pane", "-p", "-e", "-J", "-t", "%0"}},
      {"copy_mode", {"tmux", "capture-pane", "-p", "-e", "-J", "-t", "%0", "-S", "-4", "-E", "1"}}};
  for (const auto& c : cases) {
    std::string view = fixture(std::string(c.name) + ".display");
    view.pop_back();
    std::vector<std::vector<std::string>> calls;
    const command_runner run = [&](const std::vector<std::string>& argv) {
      calls.push_back(argv);
      return std::optional(fixture(std::string(c.name) + ".capture"));
    };
    const terminal_start got = read_pane_start(view, std::nullopt, run, 80, 6);
    EXPECT_EQ(calls, std::vector<std::vector<std::string>>{c.asked}) << c.name;
    saved_fixture g(c.name, fixture(std::string(c.name) + ".capture"));
    EXPECT_EQ(got.start, read_pane_start(g.view, read_capture(g.file), no_tmux, 80, 6).start)
        << c.name << ": the same screen as from the capture";
  }
  const command_runner failing = [](const std::vector<std::string>&) {
    return std::optional<std::string>();
  };
  EXPECT_EQ(read_pane_start("%0,80,6", std::nullopt, no_tmux, 80, 6).start,
            unknown_start(80, 6).start)
      << "a malformed view asks nothing";
  EXPECT_EQ(read_pane_start("%0,80,6,41,1,0,,,", std::nullopt, failing, 80, 6).start,
            unknown_start(80, 6).start)
      << "tmux failing";
}

// The bindings hand the popup the answer to the very format that the query asks.
TEST(tmux_host, the_bindings_give_the_view_that_the_host_reads) {
  const std::string bindings =
      testing::read_file(std::string(NEBHELP_SOURCE_DIR) + "/contrib/nebhelp.tmux");
  EXPECT_NE(bindings.find(std::string("NEBHELP_PANE=") + pane_format + "'"), std::string::npos);
}

}  // namespace
}  // namespace nebhelp
