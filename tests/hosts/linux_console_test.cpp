// The Linux console host on a regular file in the vcsa layout: it reads the
// start screen from it and writes cells and cursor back, as on the device.
#include "hosts/linux_console.h"

#include <fcntl.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <fstream>

#include "hosts/vcsa.h"
#include "lookup/run.h"
#include "services/console.h"
#include "test_support.h"

namespace nebhelp {
namespace {

class vcsa_file : public ::testing::Test {
 protected:
  void SetUp() override {
    char name[] = "/tmp/nebhelp-vcsa-XXXXXX";
    const int fd = ::mkstemp(name);
    ASSERT_GE(fd, 0);
    ::close(fd);
    path_ = name;
    ASSERT_EQ(::pipe(keys_), 0);
  }
  void TearDown() override {
    ::unlink(path_.c_str());
    ::close(keys_[1]);
  }
  void write_screen(const screen& s) { std::ofstream(path_, std::ios::binary) << format_vcsa(s); }
  std::unique_ptr<host> open_host() {
    const int fd = ::open(path_.c_str(), O_RDWR | O_CLOEXEC);
    return make_vcsa_host(fd, -1, keys_[0]);
  }
  void type(std::string_view bytes) {
    ASSERT_EQ(::write(keys_[1], bytes.data(), bytes.size()), static_cast<ssize_t>(bytes.size()));
  }

  std::string path_;
  int keys_[2];
};

TEST_F(vcsa_file, start_screen_is_the_file_and_present_writes_cells_and_cursor) {
  screen start = blank_screen(80, 25, ' ', 0x1E);
  start.cells[start.index(5, 3)] = 0xB0;
  start.cursor_x = 7;
  start.cursor_y = 3;
  write_screen(start);
  auto host = open_host();
  EXPECT_EQ(host->start_screen(), start);

  screen later = start;
  later.cells[later.index(0, 0)] = 0x1B;  // an ESC is a cell like any other
  later.cells[later.index(79, 24) + 1] = 0x8C;
  later.cursor_x = 79;
  later.cursor_y = 24;
  host->present(later);
  EXPECT_EQ(testing::read_file(path_), format_vcsa(later));
}

TEST_F(vcsa_file, a_run_reads_keys_and_leaves_the_help_in_the_file) {
  screen start = blank_screen(80, 25, 0, 0x17);  // no topic
  write_screen(start);
  auto host = open_host();
  type("\x1b[[A");  // F1 on the Linux console: 0 and then 59
  init_console(*host);
  EXPECT_EQ(run_help(), 0);
  EXPECT_EQ(host->read_key(), 59);
  const std::string file = testing::read_file(path_);
  std::string error;
  const auto shown = parse_vcsa(file, error);
  ASSERT_TRUE(shown) << error;
  EXPECT_EQ(shown->cursor_x, 17);  // after "NEBHELP Not found"
  EXPECT_EQ(shown->character(0, 0), 'N');
  EXPECT_EQ(shown->attribute(0, 0), 0x1B);  // bright cyan on the start cell's blue
  ::close(keys_[1]);
  keys_[1] = ::open("/dev/null", O_WRONLY);
  EXPECT_EQ(host->read_key(), 26);  // end of input
}

TEST_F(vcsa_file, bells_ring_once_a_present_on_the_tty) {
  write_screen(blank_screen(80, 25, ' ', 0x07));
  int tty[2];
  ASSERT_EQ(::pipe(tty), 0);
  const int fd = ::open(path_.c_str(), O_RDWR | O_CLOEXEC);
  auto host = make_vcsa_host(fd, tty[1], keys_[0]);
  init_console(*host);
  write_text("%s", "\a\a\a ding");
  type("x");
  EXPECT_EQ(nebhelp::read_key(), 'x');
  host.reset();  // closes the tty's end
  char got[8];
  EXPECT_EQ(::read(tty[0], got, sizeof got), 1);
  EXPECT_EQ(got[0], '\a');
  ::close(tty[0]);
}

TEST_F(vcsa_file, unreadable_content_gives_an_unknown_screen) {
  std::ofstream(path_, std::ios::binary) << std::string("\x19\x50\x00\x00short", 9);
  auto host = open_host();
  const screen got = host->start_screen();
  EXPECT_EQ(got, blank_screen(80, 25, 0, 0x07));
}

TEST(linux_console, the_controlling_terminal_from_proc_stat) {
  struct stat_case {
    const char* stat;
    int console;
  } cases[] = {
      {"812 (bash) S 800 812 812 1027 812 4194560 0", 3},  // /dev/tty3: major 4, minor 3
      {"812 (bash) S 800 812 812 1087 812 4194560 0", 63},
      {"812 (bash) S 800 812 812 1088 812 4194560 0", 0},         // /dev/ttyS0
      {"812 (bash) S 800 812 812 1024 812 4194560 0", 0},         // /dev/tty0, the current console
      {"812 (bash) S 800 812 812 34816 812 4194560 0", 0},        // /dev/pts/0
      {"812 (bash) S 800 812 812 0 -1 4194560 0", 0},             // none
      {"812 (a) S 1 2 3 99999 (b) S 800 812 812 1029 812 0", 5},  // a name with ") " in it
      {"812 (bash", 0},
  };
  for (const stat_case& c : cases)
    EXPECT_EQ(console_of_stat(c.stat), c.console) << c.stat;
}

}  // namespace
}  // namespace nebhelp
