// The GNU screen host's reading of a window: info answers, copy-mode
// messages and hardcopies recorded from screen 4.9, and the start screen and
// topic they give through the pipe that screen writes the hardcopy into.
#include "hosts/screen.h"

#include <gtest/gtest.h>

#include <fstream>

#include "system/clock.h"
#include "test_support.h"

namespace nebhelp {
namespace {

std::string fixture(const std::string& name) {
  return testing::read_file(std::string(NEBHELP_SOURCE_DIR) + "/tests/fixtures/screen/" + name);
}

TEST(screen_info, parses_the_cursor_size_and_scrollback) {
  struct {
    const char* answer;
    std::optional<std::vector<int>> want;  // columns, rows, cursor x, cursor y, history
  } cases[] = {
      {"(9,2)/(80,6)+100 +flow UTF-8 0(bash)", std::vector{80, 6, 8, 1, 100}},
      {"(12,1)/(100,30)",
       std::vector{100, 30, 11, 0, 0}},  // no scrollback, as the bindings give it
      {"(101,1)/(100,30)+1024", std::vector{100, 30, 99, 0, 1024}},  // waiting to wrap
      {"(102,1)/(100,30)+1024", std::nullopt},
      {"(1,31)/(100,30)+1024", std::nullopt},
      {"(0,1)/(100,30)+1024", std::nullopt},
      {"(1,1)/(0,30)", std::nullopt},
      {"(1,1)/(100,30)+", std::nullopt},
      {"(1,1)/(100,30)x", std::nullopt},
      {"(1,1)/(100,30", std::nullopt},
      {"No screen session found.", std::nullopt},
      {"", std::nullopt},
  };
  for (const auto& c : cases) {
    const auto got = parse_screen_info(3, c.answer);
    ASSERT_EQ(got.has_value(), c.want.has_value()) << c.answer;
    if (!got) continue;
    EXPECT_EQ(got->window, 3);
    EXPECT_EQ((std::vector{got->columns, got->rows, got->cursor_x, got->cursor_y, got->history}),
              *c.want)
        << c.answer;
    EXPECT_EQ(got->view_top, -1) << c.answer;
  }
}

TEST(screen_info, the_copy_mode_message_moves_the_cursor_into_the_view) {
  const screen_view window = *parse_screen_info(0, "(3,6)/(80,6)+100");
  screen_view v = window;
  ASSERT_TRUE(parse_copy_message(fixture("copy_mode.message"), v));
  EXPECT_EQ((std::vector{v.cursor_x, v.cursor_y, v.view_top}), (std::vector{8, 4, 97}));
  for (const char* other :
       {"Column 9 Line 7(+97)", "Column 81 Line 5(+97)", "Column 9 Line 5(+101)",
        "Column 0 Line 5(+97)", "Column 9 Line 5(+97) ", "Copy mode aborted", ""}) {
    v = window;
    EXPECT_FALSE(parse_copy_message(other, v)) << other;
    EXPECT_EQ(v.view_top, -1) << other;
  }
}

// screen writes a cell as the low byte of its character: Latin-1 as it is,
// the right half of a wide character as 0xFF, a box line as a control.
TEST(screen_hardcopy, one_byte_a_cell) {
  const screen_view v = *parse_screen_info(0, fixture("prompt.info"));
  const captured_cells got = parse_hardcopy(fixture("prompt.hardcopy"), v, 0);
  ASSERT_EQ(got.cells.columns, 80);
  ASSERT_EQ(got.cells.rows, 6);
  EXPECT_EQ(got.cells.character(3, 0), 0x82);  // é
  EXPECT_EQ(got.cells.character(6, 0), 0x98);  // 0xFF as ÿ
  EXPECT_EQ(got.cells.character(9, 0), 0x02);
  EXPECT_EQ(got.cells.character(79, 0), ' ');
  EXPECT_EQ(got.cells.character(2, 1), 'c');
  EXPECT_EQ(got.default_background, std::vector<bool>(80 * 6, true));
  EXPECT_EQ(got.wraps, std::vector<bool>(6, false));
  const captured_cells later = parse_hardcopy(fixture("prompt.hardcopy"), v, 1);
  EXPECT_EQ(later.cells.character(2, 0), 'c') << "from the second line on";
  EXPECT_EQ(later.cells.character(2, 1), ' ');
}

// A runner that answers as the screen recorded: info for the window, and the
// hardcopy written into the file it names, as screen does.
struct replay {
  std::string info, hardcopy;
  bool writes = true;
  std::vector<std::vector<std::string>> calls{};
  command_runner runner() {
    return [this](const std::vector<std::string>& argv) -> std::optional<std::string> {
      calls.push_back(argv);
      if (argv.at(3) == "-Q") return info;
      if (writes) std::ofstream(argv.back()) << hardcopy;
      return "";
    };
  }
};

terminal_start read(replay& r, const std::string& handoff, int columns = 80, int rows = 6,
                    int within_ms = screen_timeout_ms) {
  return read_screen_start(r.runner(), handoff, monotonic_ms() + within_ms, columns, rows);
}

TEST(screen_host, reads_the_window_that_the_bindings_hand_over) {
  replay r{"", fixture("prompt.hardcopy")};
  const terminal_start got = read(r, "0 (9,2)/(80,6)");
  ASSERT_EQ(r.calls.size(), 1u);
  EXPECT_EQ(std::vector(r.calls[0].begin(), r.calls[0].end() - 1),
            (std::vector<std::string>{"screen", "-p", "0", "-X", "hardcopy"}));
  EXPECT_TRUE(r.calls[0].back().starts_with("/proc/")) << "a pipe of ours, never a file";
  EXPECT_EQ(testing::topic_of(got.start), "strcpy(d, s) here" + std::string(13, ' '));
  EXPECT_EQ(got.start.cursor_x, 8);
  EXPECT_EQ(got.start.cursor_y, 1);
  EXPECT_EQ(got.style.default_background, 0);
}

// The key had screen write the hardcopy into a pipe already: the help reads
// what it took and asks screen nothing; a text with no line (screen wrote
// nothing) leaves it to ask.
TEST(screen_host, reads_the_text_that_the_key_had_written) {
  for (const std::string& held : {fixture("prompt.hardcopy"), std::string()}) {
    replay r{"", fixture("prompt.hardcopy")};
    const terminal_start got =
        read_screen_start(r.runner(), "0 (9,2)/(80,6)", monotonic_ms() + 500, 80, 6, {}, held);
    EXPECT_EQ(r.calls.size(), held.empty() ? 1u : 0u) << held.empty();
    EXPECT_EQ(testing::topic_of(got.start), "strcpy(d, s) here" + std::string(13, ' '))
        << held.empty();
  }
}

TEST(screen_host, typed_in_a_window_it_asks_for_info) {
  replay r{fixture("prompt.info"), fixture("prompt.hardcopy")};
  const terminal_start got = read(r, "0");
  ASSERT_EQ(r.calls.size(), 2u);
  EXPECT_EQ(r.calls[0], (std::vector<std::string>{"screen", "-p", "0", "-Q", "info"}));
  EXPECT_EQ(testing::topic_of(got.start), "strcpy(d, s) here" + std::string(13, ' '));
}

// Copy mode: the hardcopy holds the scrollback first, and the view is found
// in it from the line that the message counts from.
TEST(screen_host, copy_mode_reads_the_view_scrolled_back) {
  replay r{"", fixture("copy_mode.hardcopy")};
  const std::string info = fixture("copy_mode.info");
  const terminal_start got =
      read(r, "0 " + info.substr(0, info.find(' ')) + " " + fixture("copy_mode.message"));
  ASSERT_EQ(r.calls.size(), 1u);
  EXPECT_EQ(r.calls[0][5], "-h");
  EXPECT_EQ(testing::topic_of(got.start), "printf" + std::string(24, ' '));
  EXPECT_EQ(got.start.cursor_y, 4);
  std::string row;
  for (int x = 0; x < 14; ++x)
    row += static_cast<char>(got.start.character(x, 4));
  EXPECT_EQ(row, "line 27 printf");  // the fifth of the view, three lines up
}

// The help's window is the user's window's size; the start screen is the
// 80-column one of any terminal, its rows the terminal's.
TEST(screen_host, any_terminal_gets_the_window_as_80_columns) {
  for (int columns : {40, 80, 120}) {
    replay r{"", fixture("prompt.hardcopy")};
    const terminal_start got = read(r, "0 (9,2)/(80,6)", columns, 7);
    EXPECT_EQ(got.start.columns, 80) << columns;
    EXPECT_EQ(got.start.rows, 7) << columns;
    EXPECT_EQ(testing::topic_of(got.start), "strcpy(d, s) here" + std::string(13, ' ')) << columns;
  }
}

TEST(screen_host, failures_give_an_unknown_screen) {
  struct {
    const char* name;
    replay r;
    std::string handoff;
  } cases[] = {
      {"no handoff", {}, ""},
      {"not a window's number", {}, "x (9,2)/(80,6)"},
      {"malformed info", {}, "0 (9,2)/(80"},
      {"info that screen would not give", {"No screen session found.", ""}, "0"},
      {"a copy-mode message that is none", {}, "0 (9,2)/(80,6)+100 Copy mode aborted"},
      {"a view past the scrollback", {"", "one line\n"}, "0 (3,6)/(80,6)+100 Column 9 Line 5(+97)"},
      {"no hardcopy written", {"", "", false}, "0 (9,2)/(80,6)"},
      {"the cursor's row not on the terminal", {"", fixture("prompt.hardcopy")}, "0 (9,6)/(80,6)"},
  };
  for (auto& c : cases) {
    const long long start = monotonic_ms();
    const terminal_start got = read(c.r, c.handoff, 80, 5, 100);
    EXPECT_EQ(got.start, unknown_start(80, 5).start) << c.name;
    EXPECT_LT(monotonic_ms() - start, 1000) << c.name << ": within the deadline";
  }
}

// The bindings run nebhelp's key, which hands over what the host reads
// (screen_key_test), in the window and in copy mode, with no shell.
TEST(screen_host, the_bindings_run_the_key) {
  const std::string bindings =
      testing::read_file(std::string(NEBHELP_SOURCE_DIR) + "/contrib/nebhelp.screenrc");
  EXPECT_NE(bindings.find("\nbindkey -k k1 exec ... nebhelp --screen-key "), std::string::npos);
  EXPECT_NE(
      bindings.find("\nbindkey -m -k k1 eval \"stuff ^G\" \"exec ... nebhelp --screen-copy-key "),
      std::string::npos);
  EXPECT_EQ(bindings.find("/bin/sh"), std::string::npos);
}

}  // namespace
}  // namespace nebhelp
