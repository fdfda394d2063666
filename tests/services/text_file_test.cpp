// Line reads in text mode: limits, carriage returns, 0x1A, the end-of-file state.
#include "services/text_file.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <optional>
#include <random>

#include "test_support.h"

namespace nebhelp {
namespace {

using testing::scratch_dir;
using testing::write_file;

// What one read must give, and the end-of-file state right after it. The two are separate, since a
// last line can come together with the end.
struct read_step {
  std::optional<std::string> line;  // nothing: read_line gives nothing
  bool end_of_file;
};

// The steps are reads made one after another on the same open file, all with the same limit.
struct read_case {
  const char* name;
  std::string bytes;
  int limit;
  std::vector<read_step> steps;
};

// Case names, not bytes, in test listings.
void PrintTo(const read_case& c, std::ostream* os) {
  *os << c.name;
}

class read_line_cases : public ::testing::TestWithParam<read_case> {};

TEST_P(read_line_cases, deliver_lines_and_states) {
  const read_case& c = GetParam();
  scratch_dir dir;
  write_file("f", c.bytes);
  text_file* f = open_text_file("f");
  ASSERT_NE(f, nullptr);
  for (std::size_t i = 0; i < c.steps.size(); ++i) {
    char buffer[100];
    // The fill makes stray writes visible: a read that gives nothing must leave the first '?' in
    // place.
    std::memset(buffer, '?', sizeof buffer);
    const char* got = read_line(f, buffer, c.limit);
    if (c.steps[i].line) {
      ASSERT_EQ(got, buffer) << "read " << i;
      const std::string& want = *c.steps[i].line;
      // Compared by length, because a line may hold zero bytes, at which a C string comparison
      // would stop. The terminator is then checked right after the last byte.
      EXPECT_EQ(std::string(buffer, want.size()), want) << "read " << i;
      EXPECT_EQ(buffer[want.size()], '\0') << "read " << i;
    } else {
      EXPECT_EQ(got, nullptr) << "read " << i;
      EXPECT_EQ(buffer[0], '?') << "read " << i << " touched the buffer";
    }
    EXPECT_EQ(at_end_of_file(f), c.steps[i].end_of_file) << "read " << i;
  }
  close_text_file(f);
}

const std::nullopt_t nothing = std::nullopt;

// The limit counts the terminating zero, so 10 delivers at most 9 bytes: "012345678", then "9\n".
// The end-of-file state is set when a read runs into the end, not when it takes the last byte.
// "cd" without a line feed looks for more and sets it, while "abc" with limit 4 is full after 3
// bytes and leaves it to the next read. A 0x1A acts as the end and stays in force for later reads.
INSTANTIATE_TEST_SUITE_P(
    text_file, read_line_cases,
    ::testing::Values(
        read_case{"empty_file", "", 80, {{nothing, true}, {nothing, true}}},
        read_case{"limit_10_on_ten_digits",
                  "0123456789\n",
                  10,
                  {{"012345678", false}, {"9\n", false}, {nothing, true}}},
        read_case{"lone_carriage_return_dropped", "a\rb\n", 80, {{"ab\n", false}}},
        read_case{
            "crlf_ends", "ab\r\ncd\r\n", 80, {{"ab\n", false}, {"cd\n", false}, {nothing, true}}},
        read_case{"end_of_data_byte_after_first_line",
                  "ab\n\x1a"
                  "cd\n",
                  80,
                  {{"ab\n", false}, {nothing, true}, {nothing, true}}},
        read_case{"last_line_without_line_feed", "ab\ncd", 80, {{"ab\n", false}, {"cd", true}}},
        read_case{
            "last_line_without_line_feed_at_limit", "abc", 4, {{"abc", false}, {nothing, true}}},
        read_case{"end_of_data_byte_mid_line",
                  "ab\x1a"
                  "cd\n",
                  80,
                  {{"ab", true}, {nothing, true}}},
        read_case{
            "carriage_returns_not_counted", "a\r\r\rbc\n", 4, {{"abc", false}, {"\n", false}}},
        read_case{"zero_and_high_bytes_pass",
                  std::string("a\0\xff\n", 4),
                  80,
                  {{std::string("a\0\xff\n", 4), false}, {nothing, true}}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(text_file, positions_count_bytes_as_stored) {
  scratch_dir dir;
  write_file("f",
             "ab\r\ncd\x1a"
             "ef\n");
  text_file* f = open_text_file("f");
  ASSERT_NE(f, nullptr);
  char buffer[80];
  // Offset 4 is the c: the carriage return at 2, which no read delivers, still counts.
  set_read_position(f, 4);
  ASSERT_NE(read_line(f, buffer, 80), nullptr);
  EXPECT_STREQ(buffer, "cd");
  EXPECT_TRUE(at_end_of_file(f));
  set_read_position(f, 7);  // past the 0x1A: repositioning lifts the stop
  EXPECT_FALSE(at_end_of_file(f));
  ASSERT_NE(read_line(f, buffer, 80), nullptr);
  EXPECT_STREQ(buffer, "ef\n");
  // A position past the end is accepted; the read after it finds nothing and sets the state.
  set_read_position(f, 1000);
  EXPECT_EQ(read_line(f, buffer, 80), nullptr);
  EXPECT_TRUE(at_end_of_file(f));
  close_text_file(f);
}

// A look ahead passes the carriage returns that no read delivers, so that
// the position then is that of the next byte delivered, and leaves the read
// after it as it would have been.
TEST(text_file, the_look_ahead_tells_whether_a_read_gives_nothing) {
  struct {
    const char* name;
    std::string bytes;
    bool at_end;
    std::int64_t position;
    std::optional<std::string> read;
  } cases[] = {
      {"empty", "", true, 0, std::nullopt},
      {"a byte", "ab", false, 0, "ab"},
      {"carriage returns before a line", "\r\r\nx", false, 2, "\n"},
      {"carriage returns to the end", "\r\r", true, 2, std::nullopt},
      {"a 0x1A after a carriage return",
       "\r\x1a"
       "x",
       true, 1, std::nullopt},
  };
  for (const auto& c : cases) {
    scratch_dir dir;
    write_file("f", c.bytes);
    text_file* f = open_text_file("f");
    ASSERT_NE(f, nullptr);
    // This call must come before read_position, for it is what moves over the carriage returns:
    // "\r\r\nx" starts at 0 and stands at 2 afterwards.
    EXPECT_EQ(at_end_of_data(f), c.at_end) << c.name;
    EXPECT_EQ(read_position(f), c.position) << c.name;
    EXPECT_FALSE(at_end_of_file(f)) << c.name;  // only a read sets it
    char buffer[80];
    const char* got = read_line(f, buffer, 80);
    EXPECT_EQ(got ? std::optional<std::string>(got) : std::nullopt, c.read) << c.name;
    // The carriage returns are already behind, so the read advances by just the bytes it delivers.
    // When it gives nothing the position stays; in the last case it remains 1, in front of the
    // 0x1A.
    EXPECT_EQ(read_position(f),
              c.read ? c.position + static_cast<std::int64_t>(c.read->size()) : c.position)
        << c.name;
    close_text_file(f);
  }
}

TEST(text_file, lines_across_block_boundaries) {
  scratch_dir dir;
  std::string bytes;
  // Lines grow from 8 to 12 stored bytes, about 229,000 in all, so block edges fall at different
  // places within them.
  for (int i = 0; i < 20000; ++i)
    bytes += "line " + std::to_string(i) + "\r\n";
  write_file("f", bytes);
  text_file* f = open_text_file("f");
  ASSERT_NE(f, nullptr);
  char buffer[80];
  int i = 0;
  while (read_line(f, buffer, 80)) {
    ASSERT_EQ(std::string(buffer), "line " + std::to_string(i) + "\n");
    ++i;
  }
  // The loop also ends on a read that stops too early, which this count brings to light.
  EXPECT_EQ(i, 20000);
  close_text_file(f);
}

// Line pairs are a name line and a number line, with a limit for each. The skip must stop in front
// of the first pair that the two reads would not deliver whole, or whose name line matches the
// stop.
struct skip_case {
  const char* name;
  std::string bytes;
  std::size_t pairs;                // passed by skip_line_pairs(38, 10), stop at "xy"
  std::optional<std::string> next;  // the read with limit 38 after it
};

TEST(text_file, skip_line_pairs_passes_only_what_the_reads_would_deliver) {
  // Limit 38 leaves 37 bytes: 36 letters and the line feed just fit. With one letter more, the
  // line feed would be left for another read, so the skip passes no pair and the read gives the 37
  // letters. For numbers, limit 10 takes 8 digits and the line feed.
  const std::string name36(36, 'a');
  const skip_case cases[] = {
      {"up to a stop byte", "ab\n1\ncd\n2\nxy\n3\n", 2, "xy\n"},
      {"up to an empty line", "ab\n1\n\n2\n", 1, "\n"},
      {"upper case is another byte", "Xb\n1\nxy\n2\n", 1, "xy\n"},
      {"a name at its limit", name36 + "\n1\nxy\n", 1, "xy\n"},
      {"a name past its limit", name36 + "a\n1\n", 0, name36 + "a"},
      {"a number at its limit", "ab\n12345678\nxy\n", 1, "xy\n"},
      {"a number past its limit", "ab\n123456789\nxy\n", 0, "ab\n"},
      {"carriage returns", "ab\n1\ncd\r\n2\n", 1, "cd\n"},
      {"a last line without a line feed", "ab\n1\ncd\n2", 1, "cd\n"},
      {"the end-of-data byte",
       "ab\n1\n\x1a"
       "cd\n2\n",
       1, std::nullopt},
      {"a zero byte", std::string("\0b\n1\nxy\n", 9), 1, "xy\n"},
      {"another second byte", "xa\n1\nXy\n2\nxY\n", 2, "xY\n"},
      {"a name of the first byte", "ab\n1\nx\n2\n", 1, "x\n"},
      {"a zero second byte", std::string("ab\n1\nq\0z\n2\n", 11), 1, "q"},
      {"a zero third byte", std::string("ab\n1\nxq\0\n2\n", 11), 1, "xq"},
  };
  // Two accepted values for each of the first two bytes: x alone for the first, y or Y for the
  // second. So "xa" and "Xy" are passed, and "xY" stops the skip.
  const line_start stop{{'x', 'x'}, {'y', 'Y'}};
  for (const skip_case& c : cases) {
    scratch_dir dir;
    write_file("f", "L\n" + c.bytes);
    text_file* f = open_text_file("f");
    ASSERT_NE(f, nullptr);
    char buffer[80];
    ASSERT_NE(read_line(f, buffer, 38), nullptr);  // the skip works on what is held
    EXPECT_EQ(skip_line_pairs(f, 38, 10, stop), c.pairs) << c.name;
    // The skip itself does not set the state, even where it halts at a 0x1A; that is left to the
    // read below.
    EXPECT_FALSE(at_end_of_file(f)) << c.name;
    const char* got = read_line(f, buffer, 38);
    // The string made from the buffer ends at its first zero byte, which is why the rows with a
    // zero inside a name expect only "q" or "xq".
    EXPECT_EQ(got ? std::optional<std::string>(buffer) : std::nullopt, c.next) << c.name;
    close_text_file(f);
  }
}

TEST(text_file, only_regular_files_open) {
  scratch_dir dir;
  // Cleared first, so that the ENOENT below is known to come from this call.
  errno = 0;
  EXPECT_EQ(open_text_file("missing"), nullptr);
  EXPECT_EQ(errno, ENOENT);
  EXPECT_EQ(open_text_file("."), nullptr);
  EXPECT_EQ(errno, EINVAL) << "what is not a regular file";
}

// Reads from a position give the same, whether the block held serves them
// or the file is read afresh: positions that rise within a block, fall back
// in it, and leave it, over carriage returns and end-of-data bytes.
TEST(text_file, a_position_in_the_block_held_reads_as_a_fresh_one) {
  scratch_dir dir;
  std::string bytes;
  // The fixed seed gives the same bytes and positions on every run, so a failure can be repeated.
  std::mt19937 random(7);
  while (bytes.size() < 3 * text_block_size) {
    const char* pieces[] = {"word ", "\r\n", "\n", "\r", "#title\n", "long line of text "};
    bytes += pieces[random() % 6];
  }
  // An end-of-data byte in the last block, which only a position lifts.
  bytes[bytes.size() - text_block_size / 2] = 0x1a;
  write_file("f", bytes);
  // What the reads from a position give, up to `wanted` bytes of lines.
  auto reads_from = [](text_file* f, std::int32_t position, int limit, std::size_t wanted) {
    // The "|" after each read records where it ended: two files that give the same bytes but split
    // them differently still compare unequal. "end" adds the state after the last read to the
    // comparison.
    set_read_position(f, position);
    std::string got;
    char buffer[80];
    while (got.size() < wanted && read_line(f, buffer, limit))
      got += std::string(buffer) + "|";
    return got + (at_end_of_file(f) ? "end" : "");
  };
  // Kept open through all the turns, so each read starts with whatever block the one before left
  // behind. The fresh file opened in each turn has no such past and serves as the measure.
  text_file* held = open_text_file("f");
  ASSERT_NE(held, nullptr);
  const auto size = static_cast<std::int32_t>(bytes.size());
  const auto block = static_cast<std::int32_t>(text_block_size);
  std::int32_t start = 0;
  for (int i = 0; i < 400; ++i) {
    // Every fourth read goes on into the next block, and the one after it
    // goes to a place in that block or back to the one before.
    const std::int32_t near = static_cast<std::int32_t>(random() % 200);
    // The first case also stores start, which the next turn builds on: with i % 8 == 1 it goes one
    // block further, with 5 it falls back near start. The third case reaches up to 9 bytes past
    // the end of the file, so positions without data are compared too.
    const std::int32_t position = i % 4 == 0   ? (start = near)
                                  : i % 4 == 1 ? start + (i % 8 == 1 ? block : 0) + near
                                  : i % 4 == 2 ? static_cast<std::int32_t>(random() % (size + 10))
                                               : near + (i * 97) % size;
    // Limit 10 breaks the longer lines into several reads, while 80 takes the lines in larger
    // parts.
    const int limit = i % 2 ? 80 : 10;
    const std::size_t wanted = i % 4 == 0 ? text_block_size * 3 / 2 : 100;
    text_file* fresh = open_text_file("f");
    ASSERT_NE(fresh, nullptr);
    ASSERT_EQ(reads_from(held, position, limit, wanted), reads_from(fresh, position, limit, wanted))
        << "position " << position << ", limit " << limit;
    close_text_file(fresh);
  }
  close_text_file(held);
}

// The directory set outlives any one open file, so it carries over from call to call. The same
// name "f" exists in both places with different text, and the line read tells which one was
// opened.
TEST(text_file, names_open_in_the_directory_set) {
  scratch_dir dir;
  std::filesystem::create_directories("a");
  write_file("f", "here\n");
  write_file("a/f", "in a\n");
  char buffer[80];
  auto first_line = [&] {
    text_file* f = open_text_file("f");
    const std::string got = f && read_line(f, buffer, 80) ? buffer : "(none)";
    close_text_file(f);
    return got;
  };
  ASSERT_TRUE(set_text_directory("a"));
  EXPECT_EQ(first_line(), "in a\n");
  EXPECT_FALSE(set_text_directory("f")) << "a file is no directory";
  EXPECT_FALSE(set_text_directory("missing"));
  EXPECT_EQ(first_line(), "in a\n") << "a failed change changes nothing";
  // Null returns to the place where names were opened before any directory was set. It also keeps
  // the setting from reaching tests that run later in the same process.
  ASSERT_TRUE(set_text_directory(nullptr));
  EXPECT_EQ(first_line(), "here\n");
}

}  // namespace
}  // namespace nebhelp
