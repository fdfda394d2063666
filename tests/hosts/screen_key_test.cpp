// What screen's key runs in the window: the cursor report it takes and the
// reports it refuses, the copy-mode answers, the command that opens the
// help's window, and the terminal put back after the question.
#include "hosts/screen_key.h"

#include <fcntl.h>
#include <stdlib.h>
#include <termios.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <thread>

#include "hosts/screen.h"
#include "system/clock.h"

namespace nebhelp {
namespace {

// A handoff is what the help's screen host reads: the same cursor and size.
TEST(screen_key, hands_over_the_reported_cursor) {
  struct {
    const char* report;
    int columns, rows;
    const char* want;  // the handoff; nullptr where the report is refused
    int x = 0, y = 0;  // the cursor that the host reads from it
  } cases[] = {
      {"\033[2;9R", 80, 6, "3 (9,2)/(80,6)", 8, 1},
      {"\033[6;80R", 80, 6, "3 (80,6)/(80,6)", 79, 5},
      {"\033[1;81R", 80, 6, "3 (81,1)/(80,6)", 79, 0},  // waiting to wrap
      {"\033[1;82R", 80, 6, nullptr},
      {"\033[7;1R", 80, 6, nullptr},
      {"\033[0;1R", 80, 6, nullptr},
      {"\033[1;0R", 80, 6, nullptr},
      {"\033[2;9R", 0, 0, nullptr},  // a terminal without a size
      {"\033[2;9R", 20000, 6, nullptr},
      {"\033[-1;9R", 80, 6, nullptr},
      {"\033[2;9", 80, 6, nullptr},  // cut off at the deadline
      {"\033[2;9Rx", 80, 6, nullptr},
      {"\033[2;9;1R", 80, 6, nullptr},
      {"\033[2R", 80, 6, nullptr},
      {"[2;9R", 80, 6, nullptr},
      {"a\033[2;9R", 80, 6, nullptr},  // a key typed before the answer
      {"\033[99999999999;9R", 80, 6, nullptr},
      {"", 80, 6, nullptr},
  };
  for (const auto& c : cases) {
    const auto got = screen_key_handoff(3, c.report, c.columns, c.rows);
    ASSERT_EQ(got.has_value(), c.want != nullptr) << c.report + 1;
    if (!got) continue;
    EXPECT_EQ(*got, c.want);
    const auto view = parse_screen_info(3, got->substr(2));
    ASSERT_TRUE(view) << *got;
    EXPECT_EQ((std::vector{view->cursor_x, view->cursor_y, view->columns, view->rows}),
              (std::vector{c.x, c.y, c.columns, c.rows}));
  }
}

TEST(screen_key, hands_over_the_copy_mode_cursor) {
  struct {
    const char *info, *message, *want;
  } cases[] = {
      {"(3,6)/(80,6)+100 +flow UTF-8 0(bash)", "Column 9 Line 5(+97)",
       "0 (3,6)/(80,6)+100 Column 9 Line 5(+97)"},
      {"(3,6)/(80,6)+100", "Column 9 Line 5(+97)", "0 (3,6)/(80,6)+100 Column 9 Line 5(+97)"},
      {"(3,6)/(80,6)+100", "Copy mode aborted", nullptr},
      {"(3,6)/(80,6)+100", "Column 9 Line 5(+97); x", nullptr},
      {"(3,6)/(80,6)+100", "Column 9 Line 5(+101)", nullptr},
      {"(3,6)/(80,6)+100", "", nullptr},
      {"No screen session found.", "Column 9 Line 5(+97)", nullptr},
      {"(3,6)/(80,6)$(x)", "Column 9 Line 5(+97)", nullptr},
  };
  for (const auto& c : cases) {
    const auto got = screen_copy_handoff(0, c.info, c.message);
    ASSERT_EQ(got.has_value(), c.want != nullptr) << c.info << " / " << c.message;
    if (got) {
      EXPECT_EQ(*got, c.want);
    }
  }
}

// screen reads the command's words again: only words it keeps as they are.
TEST(screen_key, opens_the_window_with_words_screen_keeps) {
  const auto got = screen_window_command("/usr/bin/nebhelp", "3 (9,2)/(80,6)",
                                         {"--next-key", "9", "-C", "/srv/help-2.1", "--viewer"});
  ASSERT_TRUE(got);
  EXPECT_EQ(*got, (std::vector<std::string>{"screen", "-X", "screen", "-t", "nebhelp",
                                            "/usr/bin/nebhelp", "--screen-window", "3 (9,2)/(80,6)",
                                            "--next-key", "9", "-C", "/srv/help-2.1", "--viewer"}));
  for (const char* bad : {"my help", "$HOME", "a;b", "'x'", "\"x\"", "a\nb", "\\x", "a^b", ""}) {
    EXPECT_FALSE(screen_window_command("nebhelp", "3 (9,2)/(80,6)", {"-C", bad})) << bad;
    EXPECT_FALSE(screen_window_command(bad, "3 (9,2)/(80,6)", {})) << bad;
  }
}

// With the text's pipe, one command: the hardcopy first, so the text is
// whole before the help starts; then the window, in a line that screen
// parses, the handoff quoted.
TEST(screen_key, takes_the_text_and_opens_the_window_in_one_command) {
  const screen_text_handoff text{3, "/proc/77/fd/4", "77:3:123:6:124"};
  const auto got = screen_window_command("/usr/bin/nebhelp", "3 (9,2)/(80,6)",
                                         {"--next-key", "9", "--viewer"}, text);
  ASSERT_TRUE(got);
  EXPECT_EQ(*got, (std::vector<std::string>{
                      "screen", "-p", "3", "-X", "eval", "hardcopy /proc/77/fd/4",
                      "screen -t nebhelp /usr/bin/nebhelp --screen-window '3 (9,2)/(80,6)' "
                      "--screen-text 77:3:123:6:124 --next-key 9 --viewer"}));
  for (const char* bad : {"my help", "$HOME", "a;b", "'x'", "a\nb", "a^b", ""}) {
    EXPECT_FALSE(screen_window_command("nebhelp", "3 (9,2)/(80,6)", {"-C", bad}, text)) << bad;
    EXPECT_FALSE(screen_window_command(bad, "3 (9,2)/(80,6)", {}, text)) << bad;
  }
  // Nothing in the handoff may end the quotes or mean more to screen.
  for (const char* bad : {"3 '(9,2)/(80,6)", "3 (9,2)/(80,6)+100 Column 9 Line 5(+97)", "3 $HOME",
                          "3 (9,2)/(80,6)\\", ""})
    EXPECT_FALSE(screen_window_command("nebhelp", bad, {}, text)) << bad;
}

// A pseudo-terminal in its usual mode, echo and line editing on.
struct pty {
  int master = -1, slave = -1;
  pty() {
    master = ::posix_openpt(O_RDWR | O_NOCTTY);
    if (master < 0 || ::grantpt(master) != 0 || ::unlockpt(master) != 0) return;
    slave = ::open(::ptsname(master), O_RDWR | O_NOCTTY);
  }
  ~pty() {
    ::close(slave);
    ::close(master);
  }
  tcflag_t local_modes() const {
    termios t{};
    ::tcgetattr(slave, &t);
    return t.c_lflag;
  }
};

TEST(screen_key, asks_the_cursor_and_gives_the_terminal_back) {
  struct {
    const char* name;
    std::string answer;  // what the terminal sends back
    std::string want;
  } cases[] = {
      {"answered", "\033[2;9R", "\033[2;9R"},
      {"answered with more after it", "\033[2;9Rls\n", "\033[2;9R"},
      {"no answer by the deadline", "", ""},
      {"an answer cut off", "\033[2;", "\033[2;"},
  };
  for (const auto& c : cases) {
    pty t;
    ASSERT_GE(t.slave, 0);
    const tcflag_t before = t.local_modes();
    ASSERT_TRUE(before & ECHO && before & ICANON);
    // The terminal answers the question once it is asked, as screen does.
    std::string asked;
    std::thread terminal([&] {
      char b[8];
      const ssize_t n = ::read(t.master, b, sizeof b);
      asked.assign(b, n > 0 ? static_cast<std::size_t>(n) : 0);
      if (!c.answer.empty()) {
        EXPECT_EQ(::write(t.master, c.answer.data(), c.answer.size()),
                  static_cast<ssize_t>(c.answer.size()));
      }
    });
    const long long start = monotonic_ms();
    EXPECT_EQ(ask_cursor(t.slave, t.slave, start + 200), c.want) << c.name;
    EXPECT_LT(monotonic_ms() - start, 1000) << c.name;
    terminal.join();
    EXPECT_EQ(asked, "\033[6n") << c.name;
    EXPECT_EQ(t.local_modes(), before) << c.name << ": the terminal as it was";
  }
}

}  // namespace
}  // namespace nebhelp
