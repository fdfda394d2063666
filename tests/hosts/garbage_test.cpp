// Random bytes, biased towards the pieces of escape sequences and UTF-8, for
// the two parsers of outside input: they must keep their shapes and never
// read past what they were given (the sanitizer build checks that).
#include <gtest/gtest.h>

#include <random>

#include "hosts/key_decoder.h"
#include "hosts/sgr_capture.h"

namespace nebhelp {
namespace {

std::string garbage(std::mt19937& rng) {
  static const std::string pieces[] = {
      "\x1b", "[",        "]", "O",  ";",   ":",        "38", "48",           "5",
      "2",    "m",        "~", "\a", "\\",  "\n",       "\r", "\xe6\xbc\xa2", "\xc3",
      "\xa9", "\xf0\x9f", "a", " ",  "255", "999999999"};
  std::string out;
  for (int n = rng() % 40; n > 0; --n)
    out += rng() % 4 ? pieces[rng() % std::size(pieces)] : std::string(1, static_cast<char>(rng()));
  return out;
}

TEST(garbage, capture_parser_keeps_the_screen_size) {
  std::mt19937 rng(3);
  for (int round = 0; round < 3000; ++round) {
    const int columns = 1 + rng() % 9, rows = 1 + rng() % 4;
    const captured_cells got = parse_sgr_capture(garbage(rng), columns, rows);
    ASSERT_EQ(got.cells.columns, columns);
    ASSERT_EQ(got.cells.rows, rows);
    ASSERT_EQ(got.cells.cells.size(), 2u * columns * rows);
    ASSERT_EQ(got.default_background.size(), static_cast<std::size_t>(columns) * rows);
    ASSERT_EQ(got.wraps.size(), static_cast<std::size_t>(rows));
  }
}

TEST(garbage, key_decoder_gives_pc_codes_and_settles) {
  std::mt19937 rng(4);
  for (int round = 0; round < 3000; ++round) {
    key_decoder d;
    std::vector<int> keys;
    long long now = 0;
    for (int chunk = rng() % 4; chunk >= 0; --chunk) {
      now += rng() % 100;
      decode_keys(d, garbage(rng), now, keys);
    }
    settle_keys(d, keys);
    EXPECT_EQ(key_wait_ms(d, now), -1);
    for (int k : keys)
      ASSERT_TRUE(k >= 0 && k <= 255) << k;
    // A 0 is always followed by its scan code.
    for (std::size_t i = 0; i < keys.size(); i += keys[i] == 0 ? 2 : 1)
      ASSERT_TRUE(keys[i] != 0 || i + 1 < keys.size());
  }
}

}  // namespace
}  // namespace nebhelp
