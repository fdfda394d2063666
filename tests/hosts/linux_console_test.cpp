// The Linux console host on a regular file in the vcsa layout: it reads the
// start screen from it, at its terminal's size, and writes cells and cursor
// back, as on the device. The vcsa parser on screens recorded from a real
// 300-column console, and what nebhelp says of a console it may not read.
#include "hosts/linux_console.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <fstream>

#include "hosts/vcsa.h"
#include "hosts/window.h"
#include "lookup/run.h"
#include "services/console.h"
#include "services/cp437.h"
#include "test_support.h"

namespace nebhelp {
namespace {

// Recorded by tests/fixtures/vcsa/record.sh: a 300x44 console whose header
// says 255 columns, with "call strcpy(d, s) here" at column 189 of row 9.
std::string recorded(const char* name) {
  return testing::read_file(std::string(NEBHELP_SOURCE_DIR) + "/tests/fixtures/vcsa/" + name);
}

TEST(vcsa, a_recorded_300_column_console_at_its_terminal_size) {
  const std::string bytes = recorded("wide_300x44.vcsa");
  ASSERT_EQ(bytes.substr(0, 4), std::string("\x2c\xff\xc4\x09", 4));  // 44 rows, 255 columns
  diagnostics problems;
  const auto s = parse_vcsa(bytes, 300, 44, "", problems);
  ASSERT_TRUE(s) << testing::text_of(problems);
  EXPECT_EQ(s->columns, 300);
  EXPECT_EQ(s->rows, 44);
  EXPECT_EQ(s->cursor_x, 196);
  EXPECT_EQ(s->cursor_y, 9);
  std::string row9;
  for (int x = 189; x < 211; ++x)
    row9 += static_cast<char>(s->character(x, 9));
  EXPECT_EQ(row9, "call strcpy(d, s) here");
  EXPECT_EQ(s->attribute(189, 9), 0x1E);
  EXPECT_EQ(s->character(269, 10), 'p');
  EXPECT_EQ(format_vcsa(*s), bytes);  // written back as the kernel wrote it
}

TEST(vcsa, bytes_that_do_not_fit_the_size_are_refused) {
  const std::string wide = recorded("wide_300x44.vcsa");
  struct refused {
    const char* what;
    std::string bytes;
    int columns, rows;
    const char* error;
  } cases[] = {
      {"the header's size", wide, 255, 44, "26404 bytes, expected 22444 for 255x44"},
      {"another size that the header caps alike", wide, 301, 44,
       "26404 bytes, expected 26492 for 301x44"},
      {"rows and columns swapped", wide, 44, 300, "the header gives 255x44, not the 44x300 screen"},
      {"an 80x25 terminal", wide, 80, 25, "the header gives 255x44, not the 80x25 screen"},
      {"a byte short", wide.substr(0, wide.size() - 1), 300, 44,
       "26403 bytes, expected 26404 for 300x44"},
      {"a byte more", wide + 'x', 300, 44, "26405 bytes, expected 26404 for 300x44"},
      {"no size", wide, 0, 0, "the screen is an empty 0x0"},
      {"no header", wide.substr(0, 3), 300, 44, "3 bytes, too short for the 4-byte header"},
      {"a cursor column the header cannot tell", recorded("wide_cursor_past_255.vcsa"), 300, 44,
       "cursor 255,10 (from 0) is where the header stops counting on the 300x44 screen: the "
       "cursor may lie further"},
  };
  for (const refused& c : cases) {
    diagnostics problems;
    EXPECT_FALSE(parse_vcsa(c.bytes, c.columns, c.rows, "vcsa", problems)) << c.what;
    EXPECT_EQ(testing::text_of(problems), std::string("vcsa:0: ") + c.error + "\n") << c.what;
  }
  diagnostics problems;
  EXPECT_FALSE(parse_vcsa(wide, "vcsa", problems));  // the header alone cannot read it
  EXPECT_EQ(testing::text_of(problems), "vcsa:0: 26404 bytes, expected 22444 for 255x44\n");
}

TEST(vcsa, a_cursor_at_255_is_told_where_nothing_lies_beyond) {
  struct told {
    int columns, rows, cursor_x, cursor_y;
  } cases[] = {{256, 2, 255, 1}, {300, 256, 254, 255}, {255, 3, 254, 2}, {1, 1, 0, 0}};
  for (const told& c : cases) {
    screen s = blank_screen(c.columns, c.rows, 'x', 0x07);
    s.cursor_x = c.cursor_x;
    s.cursor_y = c.cursor_y;
    diagnostics problems;
    const auto got = parse_vcsa(format_vcsa(s), c.columns, c.rows, "", problems);
    ASSERT_TRUE(got) << c.columns << "x" << c.rows << ": " << testing::text_of(problems);
    EXPECT_EQ(*got, s) << c.columns << "x" << c.rows;
  }
}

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
  diagnostics problems;
  const auto shown = parse_vcsa(file, "", problems);
  ASSERT_TRUE(shown) << testing::text_of(problems);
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

// A console whose font is not in PC order, Lat15's: the start screen is read
// as the PC codes of what it shows, and the help is written at the positions
// that show its glyphs, or their stand-ins.
TEST_F(vcsa_file, cells_go_through_the_fonts_map_both_ways) {
  const font_map lat15 = make_font_map(testing::read_font_pairs(
      std::string(NEBHELP_SOURCE_DIR) + "/tests/fixtures/console/lat15_fixed16.map"));
  screen start = blank_screen(80, 25, ' ', 0x07);
  const std::string row = "\xCD\xC4 box \x82";  // Lat15's Ú and ─, "box", é
  for (std::size_t x = 0; x < row.size(); ++x)
    start.cells[start.index(static_cast<int>(x), 0)] = static_cast<unsigned char>(row[x]);
  start.cursor_x = 4;  // on "box"
  write_screen(start);
  testing::scratch_dir help;
  testing::write_file("NEBHELP.TXT", "#box - lines\n\xC9\xCD\xBB \xB2\x01\x82\n");  // ╔═╗ ▓☺é
  testing::write_file("NEBHELP.IDX", "box\n0\n");
  auto host = make_vcsa_host(::open(path_.c_str(), O_RDWR), -1, keys_[0], lat15);

  screen read = start;
  read.cells[read.index(0, 0)] = cp437_unknown;  // Ú: the PC has none
  read.cells[read.index(7, 0)] = 0x82;
  EXPECT_EQ(host->start_screen(), read);  // 0xC4 and 0x82 show what the PC has there

  type("x");
  init_console(*host);
  EXPECT_EQ(run_help(), 'x');
  diagnostics problems;
  const auto shown = parse_vcsa(testing::read_file(path_), "", problems);
  ASSERT_TRUE(shown) << testing::text_of(problems);
  EXPECT_EQ(testing::rows_of(*shown)[0], "NEBHELP box - lines");
  // Below the title and its blank line: ╔═╗ as the corners and line that Lat15
  // draws them with, ▓ as ▒, ☺ as ?.
  const std::string want = "\xDA\xC4\xBF \xB1?\x82";
  for (std::size_t x = 0; x < want.size(); ++x)
    EXPECT_EQ(shown->character(static_cast<int>(x), 2), static_cast<unsigned char>(want[x])) << x;
}

// A console of any width is read as the 80-column window around its cursor,
// and the help is drawn from its left edge, with blanks beside it.
TEST_F(vcsa_file, the_size_is_the_terminals_and_a_wide_console_is_read_through_the_window) {
  std::ofstream(path_, std::ios::binary) << recorded("wide_300x44.vcsa");
  testing::pseudo_terminal wide(300, 44), narrow(80, 25);
  auto on_narrow = make_vcsa_host(::open(path_.c_str(), O_RDWR), ::dup(narrow.terminal), keys_[0]);
  EXPECT_EQ(on_narrow->start_screen(), blank_screen(80, 25, 0, 0x07));  // not this console's size

  auto host = make_vcsa_host(::open(path_.c_str(), O_RDWR), ::dup(wide.terminal), keys_[0]);
  const screen s = host->start_screen();
  diagnostics problems;
  const auto console = parse_vcsa(recorded("wide_300x44.vcsa"), 300, 44, "", problems);
  ASSERT_TRUE(console) << testing::text_of(problems);
  EXPECT_EQ(s, window_of(*console));
  // The cursor stood on the "r" of "strcpy" in "call strcpy(d, s) here", far right.
  EXPECT_EQ(s.columns, 80);
  EXPECT_EQ(s.character(0, 9), 's');
  EXPECT_EQ(s.cursor_x, 2);

  host->present(s);
  const auto drawn = parse_vcsa(testing::read_file(path_), 300, 44, "", problems);
  ASSERT_TRUE(drawn) << testing::text_of(problems);
  for (int y = 0; y < 44; ++y)
    for (int x = 0; x < 300; ++x) {
      const bool beside = x >= 80;
      ASSERT_EQ(drawn->character(x, y), beside ? ' ' : s.character(x, y)) << x << "," << y;
      ASSERT_EQ(drawn->attribute(x, y), beside ? start_attribute(*console) : s.attribute(x, y))
          << x << "," << y;
    }
}

// The header places the cursor up to row 255 only; the terminal places it anywhere.
TEST_F(vcsa_file, a_cursor_past_row_255_is_placed_through_the_terminal) {
  write_screen(blank_screen(80, 300, ' ', 0x07));
  testing::pseudo_terminal tall(80, 300);
  auto host = make_vcsa_host(::open(path_.c_str(), O_RDWR), ::dup(tall.terminal), keys_[0]);
  screen s = host->start_screen();
  ASSERT_EQ(s.rows, 300);
  s.cursor_y = 279;
  host->present(s);
  char got[32];
  pollfd ready = {tall.controller, POLLIN, 0};
  ASSERT_EQ(::poll(&ready, 1, 5000), 1);
  const ssize_t n = ::read(tall.controller, got, sizeof got);
  EXPECT_EQ(std::string(got, n > 0 ? n : 0), "\x1b[280;1H");
}

TEST_F(vcsa_file, unreadable_content_gives_an_unknown_screen) {
  std::ofstream(path_, std::ios::binary) << std::string("\x19\x50\x00\x00short", 9);
  auto host = open_host();
  const screen got = host->start_screen();
  EXPECT_EQ(got, blank_screen(80, 25, 0, 0x07));
}

// What open_vcsa_device_host says of device ("FILE: message"), tried as a user that does not
// own it: nobody when the test runs as root. It runs in a child without a
// controlling terminal, so that a host that opens draws on none.
std::string note_as_a_user(const std::string& device) {
  int out[2];
  if (::pipe(out) != 0) return "no pipe";
  const pid_t child = ::fork();
  if (child == 0) {
    ::close(out[0]);
    ::setsid();
    if (::geteuid() == 0 && (::setgid(65534) != 0 || ::setuid(65534) != 0)) ::_exit(2);
    diagnostics problems;
    open_vcsa_device_host(device, problems);
    std::string note;
    for (const diagnostic& d : problems)
      note += (d.file.empty() ? "" : d.file + ": ") + d.message;
    ::_exit(::write(out[1], note.data(), note.size()) == static_cast<ssize_t>(note.size()) ? 0 : 1);
  }
  ::close(out[1]);
  std::string note;
  char piece[256];
  for (ssize_t n; (n = ::read(out[0], piece, sizeof piece)) > 0;)
    note.append(piece, static_cast<std::size_t>(n));
  ::close(out[0]);
  int status = 0;
  ::waitpid(child, &status, 0);
  return WIFEXITED(status) && WEXITSTATUS(status) == 0 ? note : "the child failed";
}

TEST(linux_console, a_console_that_cannot_be_read_is_named_with_what_is_missing) {
  char name[] = "/tmp/nebhelp-vcsa-XXXXXX";
  const int fd = ::mkstemp(name);
  ASSERT_GE(fd, 0);
  const std::string device = name, bytes = format_vcsa(blank_screen(80, 25, ' ', 0x07));
  ASSERT_EQ(::write(fd, bytes.data(), bytes.size()), static_cast<ssize_t>(bytes.size()));
  ::close(fd);
  struct access_case {
    mode_t mode;
    std::string note;
  } cases[] = {
      {0666, ""},
      {0444, ""},  // read only: drawn through the terminal, as before
      {0222, "cannot read " + device +
                 " (Permission denied), so the screen was unknown: reading it needs read "
                 "access, drawing on the console read-write access"},
      {0000, "cannot read " + device +
                 " (Permission denied), so the screen was unknown: reading it needs read "
                 "access, drawing on the console read-write access"},
  };
  for (const access_case& c : cases) {
    ASSERT_EQ(::chmod(name, c.mode), 0);
    EXPECT_EQ(note_as_a_user(device), c.note) << std::oct << c.mode;
  }
  ::unlink(name);
  EXPECT_EQ(note_as_a_user(device), "cannot read " + device +
                                        " (No such file or directory), so the screen was "
                                        "unknown");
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
