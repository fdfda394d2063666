// Hostile help files: any byte anywhere, huge and endless lines, 0x1A in every
// place, a directory for a file, files that change under the run. Each gives
// its settled screen, with the key reads and status it should.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstring>
#include <filesystem>

#include "lookup/entry.h"
#include "lookup/index.h"
#include "lookup/topic.h"
#include "services/console.h"
#include "services/text_file.h"
#include "test_support.h"

namespace nebhelp {
namespace {

using testing::rows_of;
using testing::run_on;
using testing::scratch_dir;
using testing::topic_screen;
using testing::write_file;

// Every byte value but those the text mode or the console act on.
std::string plain_bytes() {
  std::string s;
  for (int c = 1; c < 256; ++c)
    if (c != '\n' && c != '\r' && c != 0x1A && c != 7 && c != 8) s += static_cast<char>(c);
  return s;
}

TEST(hostile, every_byte_value_shows_as_its_cell) {
  scratch_dir dir;
  const std::string bytes = plain_bytes();
  std::string text = "#" + bytes.substr(0, 70) + "\n";
  for (std::size_t i = 0; i < bytes.size(); i += 60)
    text += bytes.substr(i, 60) + "\n";
  write_file("NEBHELP.IDX", std::string("\xff\x80\x01name\n7\n") + "entry\n0\n");
  write_file("NEBHELP.TXT", text);
  const auto r = run_on(topic_screen("entry"), {13});
  std::string shown;
  for (int x = 8; x < 78; ++x)
    shown += static_cast<char>(r.shown.character(x, 0));
  EXPECT_EQ(shown, bytes.substr(0, 70)) << "title";
  for (std::size_t i = 0; i < bytes.size(); i += 60) {
    const std::string want = bytes.substr(i, 60);
    std::string row;
    for (std::size_t x = 0; x < want.size(); ++x)
      row +=
          static_cast<char>(r.shown.character(static_cast<int>(x), 2 + static_cast<int>(i / 60)));
    EXPECT_EQ(row, want) << "body line " << i / 60;
  }
  EXPECT_EQ(r.status, 13);
}

TEST(hostile, zero_byte_ends_what_a_line_shows) {
  scratch_dir dir;
  write_file("NEBHELP.IDX", "entry\n0\n");
  write_file("NEBHELP.TXT", std::string("#Ti\0tle\nbo\0dy\nnext\n", 19));
  const auto rows = rows_of(run_on(topic_screen("entry"), {13}).shown);
  // The line feeds behind the zero bytes go unshown too: no blank row after
  // the title, and "next" is written over "bo".
  EXPECT_EQ(rows[0], "NEBHELP Ti");
  EXPECT_EQ(rows[1], "next");
  EXPECT_EQ(rows[2], "");
}

TEST(hostile, index_of_any_bytes_never_matches_wrongly) {
  scratch_dir dir;
  std::string index;
  for (int c = 0; c < 256; ++c)
    if (c != '\n' && c != 0x1A)
      index += std::string(1, static_cast<char>(c)) + "x\n" + std::to_string(c) + "\n";
  write_file("NEBHELP.IDX", index);
  write_file("NEBHELP.TXT", std::string(300, '#'));
  // Only 'E' and 'e' begin a name that "Ex" starts with, and 'E' comes first;
  // 0x0D is dropped, so its record's name is "x".
  memory_host host(topic_screen("Ex"), {});
  init_console(host);
  capture_topic();
  EXPECT_EQ(find_topic(), 'E' + 1);
}

TEST(hostile, huge_lines_without_line_feed) {
  scratch_dir dir;
  const std::string mb(1 << 20, 'z');
  write_file("NEBHELP.IDX", mb + "\nentry\n0\n");
  write_file("NEBHELP.TXT", "#T\n" + mb);
  // The 1 MB name line breaks into 37- and 9-byte reads; the reads stay
  // shifted, so "entry" is read as a number and never found.
  auto r = run_on(topic_screen("entry"), {});
  EXPECT_EQ(rows_of(r.shown)[0], "NEBHELP Not found");
  write_file("NEBHELP.IDX", "entry\n0\n");
  r = run_on(topic_screen("entry"), {});
  // 13,274 pieces of 79 bytes, each written over the last on one row.
  EXPECT_EQ(r.key_reads, 1 + (1 << 20) / 79 / 20);
  EXPECT_EQ(r.status, 26);
}

TEST(hostile, end_of_data_byte_in_every_position) {
  scratch_dir dir;
  const std::string index = "alpha\n0\nentry\n11\n";
  const std::string text = "#alpha\nAAA\n#entry\nBBB\nCCC\n";
  for (std::size_t at = 0; at <= index.size(); ++at) {
    std::string damaged = index;
    damaged.insert(at, 1, '\x1a');
    write_file("NEBHELP.IDX", damaged);
    write_file("NEBHELP.TXT", text);
    const auto rows = rows_of(run_on(topic_screen("entry"), {13}).shown);
    // The index ends at the byte: "entry" is found once its number line has
    // begun, and between the digits "1" is the number, the "#" of alpha.
    const char* want = at < 15 ? "NEBHELP Not found" : at == 15 ? "NEBHELP lpha" : "NEBHELP entry";
    EXPECT_EQ(rows[0], want) << "index, 0x1A at " << at;
  }
  // In the help text the display stops where the byte stands: what it shows is
  // what the whole file shows, cut short.
  const auto shown_text = [](const screen& s) {
    std::string joined;
    for (const auto& row : rows_of(s))
      joined += row + "\n";
    return joined.erase(joined.find_last_not_of('\n') + 1);
  };
  write_file("NEBHELP.IDX", "entry\n11\n");
  write_file("NEBHELP.TXT", text);
  const std::string whole = shown_text(run_on(topic_screen("entry"), {13}).shown);
  ASSERT_EQ(whole, "NEBHELP entry\n\nBBB\nCCC");
  for (std::size_t at = 0; at <= text.size(); ++at) {
    std::string damaged = text;
    damaged.insert(at, 1, '\x1a');
    write_file("NEBHELP.IDX", at <= 11 ? "entry\n12\n" : "entry\n11\n");
    write_file("NEBHELP.TXT", damaged);
    const std::string shown = shown_text(run_on(topic_screen("entry"), {13}).shown);
    EXPECT_EQ(whole.rfind(shown, 0), 0u) << "0x1A at " << at << " shows " << shown;
    if (at <= 11 || at == text.size()) {
      EXPECT_EQ(shown, whole) << at;
    }
  }
}

TEST(hostile, index_that_is_a_directory_is_missing) {
  scratch_dir dir;
  ASSERT_EQ(::mkdir("NEBHELP.IDX", 0755), 0);
  const auto r = run_on(topic_screen("entry"), {13});
  EXPECT_EQ(rows_of(r.shown)[0], "NEBHELP *** NEBHELP.IDX not found ***");
  EXPECT_EQ(rows_of(r.shown)[1], "Not found");
}

TEST(hostile, text_that_vanishes_or_shrinks_after_the_lookup) {
  scratch_dir dir;
  write_file("NEBHELP.IDX", "entry\n5\n");
  for (const char* change : {"vanish", "shrink"}) {
    write_file("NEBHELP.TXT", "#one\n#entry\nbody\n");
    memory_host host(topic_screen("entry"), {13});
    init_console(host);
    capture_topic();
    clear_screen();
    const std::int32_t position = find_topic();
    ASSERT_EQ(position, 6);
    if (std::strcmp(change, "vanish") == 0)
      std::filesystem::remove("NEBHELP.TXT");
    else
      std::filesystem::resize_file("NEBHELP.TXT", 3);
    show_entry(position);
    EXPECT_EQ(rows_of(console_screen())[0],
              std::strcmp(change, "vanish") == 0 ? "*** NEBHELP.TXT not found ***" : "")
        << change;
    EXPECT_EQ(rows_of(console_screen())[1], "") << change;
  }
}

// Truncates the help text at the first pager prompt.
class shrinking_host : public memory_host {
 public:
  using memory_host::memory_host;
  int read_key() override {
    std::filesystem::resize_file("NEBHELP.TXT", 0);
    return memory_host::read_key();
  }
};

TEST(hostile, text_that_shrinks_at_a_prompt) {
  scratch_dir dir;
  std::string text = "#T\n";
  for (int i = 0; i < 100000; ++i)
    text += "line\n";
  write_file("NEBHELP.IDX", "entry\n0\n");
  write_file("NEBHELP.TXT", text);
  shrinking_host host(topic_screen("entry"), {});
  init_console(host);
  capture_topic();
  show_entry(find_topic());
  // The first block read ahead is shown; then the data ends. The block ends
  // inside a line, whose piece is the last line shown, with no line feed.
  // The block starts after the "#"; the title "T\n" takes 2 of its bytes.
  const std::size_t body = text_block_size - 2;
  ASSERT_NE(body % 5, 0u);
  const int lines = static_cast<int>(body / 5 + 1);
  EXPECT_EQ(host.key_reads, (lines - 1) / 20);
  // Counted up from the cursor's row: line k of the body, written over the
  // prompt that came before it when k is one past a multiple of 20.
  const screen& shown = console_screen();
  const auto rows = rows_of(shown);
  for (int y = shown.cursor_y, k = lines; y >= 0; --y, --k) {
    const std::string line = k == lines ? std::string("line", body % 5) : "line";
    const std::string prompt = " <More>";
    const bool over_prompt = k > 1 && (k - 1) % 20 == 0;
    EXPECT_EQ(rows[y], over_prompt ? line + prompt.substr(line.size()) : line) << "body line " << k;
  }
}

TEST(hostile, index_numbers_past_the_end_or_negative) {
  scratch_dir dir;
  write_file("NEBHELP.TXT", "#T\nbody\n");
  struct {
    const char* number;
    const char* row0;
  } cases[] = {{"99999999", "NEBHELP"},
               {"999999999", "NEBHELP"},
               {"-99999999", "NEBHELP Not found"},
               {"-1", "NEBHELP Not found"},
               {"7", "NEBHELP"}};
  for (const auto& c : cases) {
    write_file("NEBHELP.IDX", std::string("entry\n") + c.number + "\n");
    const auto r = run_on(topic_screen("entry"), {13});
    EXPECT_EQ(rows_of(r.shown)[0], c.row0) << c.number;
    EXPECT_EQ(r.key_reads, 1) << c.number;
  }
}

TEST(hostile, hundred_thousand_empty_lines) {
  scratch_dir dir;
  write_file("NEBHELP.IDX", std::string(100000, '\n'));
  write_file("NEBHELP.TXT", "#T\n" + std::string(100000, '\n'));
  // An empty name line matches every topic, and its number line is empty: 0.
  const auto r = run_on(topic_screen("entry"), {});
  // The blank rows scroll everything away; the last prompt stays.
  EXPECT_EQ(rows_of(r.shown)[0], "");
  EXPECT_EQ(rows_of(r.shown)[24], " <More>");
  EXPECT_EQ(r.key_reads, 1 + 100000 / 20);
  EXPECT_EQ(r.status, 26);
}

}  // namespace
}  // namespace nebhelp
