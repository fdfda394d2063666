// The kitty host's reading of what kitty hands the mapping's program: the
// screen and the pipe data recorded from kitty 0.26, and the start screen and
// topic they give.
#include "hosts/kitty.h"

#include <gtest/gtest.h>
#include <sys/resource.h>
#include <unistd.h>

#include <cstdlib>
#include <fstream>
#include <utility>

#include "test_support.h"

namespace nebhelp {
namespace {

std::string fixture(const std::string& name) {
  return testing::read_file(std::string(NEBHELP_SOURCE_DIR) + "/tests/fixtures/kitty/" + name);
}

TEST(kitty_pipe_data, parses_the_cursor_and_size) {
  struct {
    const char* text;
    std::optional<std::vector<int>> want;  // scrolled by, cursor x, cursor y, rows, columns
  } cases[] = {
      {"0:3,3:6,40", std::vector{0, 2, 2, 6, 40}},
      {"12:1,22:22,71", std::vector{12, 0, 21, 22, 71}},
      {"0:41,1:6,40", std::vector{0, 39, 0, 6, 40}},  // waiting to wrap
      {"0:42,1:6,40", std::nullopt},
      {"0:1,7:6,40", std::nullopt},
      {"0:0,1:6,40", std::nullopt},
      {"0:1,1:0,40", std::nullopt},
      {"0:1,1:6,40\n", std::nullopt},
      {"0:1,1:6", std::nullopt},
      {"-1:1,1:6,40", std::nullopt},
      {"", std::nullopt},
  };
  for (const auto& c : cases) {
    const auto got = parse_pipe_data(c.text);
    ASSERT_EQ(got.has_value(), c.want.has_value()) << c.text;
    if (!got) continue;
    EXPECT_EQ(
        (std::vector{got->scrolled_by, got->cursor_x, got->cursor_y, got->rows, got->columns}),
        *c.want)
        << c.text;
  }
}

// A word wrapped at the window's right edge, in the text with colours and
// marks of wraps that the mapping asks for: one word with the cursor on
// either half, on the terminal's own background.
TEST(kitty_host, reads_the_screen_and_a_wrapped_word_whole) {
  const std::string text = fixture("wrapped.screen");
  kitty_view view = *parse_pipe_data(fixture("wrapped.pipe").substr(0, 10));
  for (const auto& [x, y] : {std::pair{view.cursor_x, view.cursor_y}, std::pair{38, 1}}) {
    view.cursor_x = x;
    view.cursor_y = y;
    const terminal_start got = read_kitty_start(text, view, 40, 6);
    EXPECT_EQ(testing::topic_of(got.start), "strcpy(d, s)" + std::string(18, ' ')) << x << "," << y;
    EXPECT_EQ(got.start.columns, 80);
    EXPECT_EQ(got.style.default_background, 0);
  }
  view.cursor_x = 4;
  view.cursor_y = 0;
  const terminal_start blue = read_kitty_start(text, view, 40, 6);
  EXPECT_EQ(testing::topic_of(blue.start), "on blue ");  // a character the PC lacks ends it
  EXPECT_EQ(blue.start.attribute(4, 0), 0x17);
  EXPECT_EQ(blue.style.default_background, -1) << "blue painted under the cursor";
}

// The address space a child may take beyond what it has: far above what a
// screen handed over needs, far below what one SGR of 15 MB of ";" took
// (878 MB) or a window that claims 10000 x 10000 cells (405 MB).
void limit_address_space(std::size_t more) {
  std::ifstream statm("/proc/self/statm");
  std::size_t pages = 0;
  statm >> pages;
  const rlim_t limit = pages * static_cast<std::size_t>(::sysconf(_SC_PAGESIZE)) + more;
  const rlimit r{limit, limit};
  ::setrlimit(RLIMIT_AS, &r);
}

TEST(read_kitty_start, takes_memory_by_the_text_not_by_what_it_claims) {
#if defined(__SANITIZE_ADDRESS__)
  GTEST_SKIP() << "the sanitizer's shadow memory needs the whole address space";
#endif
  ::testing::FLAGS_gtest_death_test_style = "threadsafe";
  constexpr std::size_t size = 15 << 20;
  struct row {
    const char* what;
    kitty_view view;  // scrolled by, cursor x and y, rows, columns
    std::string text;
  };
  const row rows[] = {
      {"one SGR of 15 MB of \";\"", {0, 0, 0, 24, 80}, "\x1b[" + std::string(size, ';') + "31mX\n"},
      {"a window of 10000 x 10000", {0, 0, 0, 10000, 10000}, "X\n"},
      {"a line of 15 MB in it", {0, 0, 0, 10000, 10000}, std::string(size, 'X')},
  };
  for (const row& r : rows) {
    SCOPED_TRACE(r.what);
    EXPECT_EXIT(
        {
          limit_address_space(256 << 20);
          const terminal_start got = read_kitty_start(r.text, r.view, 80, 24);
          std::_Exit(got.start.character(0, 0) == 'X' ? 0 : 1);
        },
        ::testing::ExitedWithCode(0), "");
  }
}

}  // namespace
}  // namespace nebhelp
