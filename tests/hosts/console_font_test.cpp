// The console's font map on maps recorded from real fonts by
// tests/fixtures/console/record.py: default8x16, in PC order, and Debian's
// Lat15-Fixed16, which is not. PC codes go to the positions that show them,
// or to stand-ins, and positions read back as the PC codes of what they show.
#include "hosts/console_font.h"

#include <gtest/gtest.h>

#include <map>
#include <set>
#include <string>
#include <vector>

#include "services/cp437.h"
#include "test_support.h"

namespace nebhelp {
namespace {

std::vector<font_pair> recorded(const char* name) {
  return testing::read_font_pairs(std::string(NEBHELP_SOURCE_DIR) + "/tests/fixtures/console/" +
                                  name);
}

// Every character that each position of a font shows.
std::map<int, std::set<char32_t>> shown_at(const std::vector<font_pair>& pairs) {
  std::map<int, std::set<char32_t>> shows;
  for (const font_pair& p : pairs)
    shows[p.position].insert(p.unicode);
  return shows;
}

TEST(console_font, a_font_in_pc_order_keeps_every_code_where_it_is) {
  const font_map font = make_font_map(recorded("default8x16.map"));
  for (int code = 1; code < 256; ++code) {
    EXPECT_EQ(font.position_of[code], code) << code;
    EXPECT_EQ(font.code_of[code], code) << code;
  }
  EXPECT_EQ(font.position_of[0], ' ');        // the other blank
  EXPECT_EQ(font.code_of[0], cp437_unknown);  // it shows U+2008, which the PC lacks

  const font_map none = make_font_map({});  // no map: bytes as they are
  for (int i = 0; i < 256; ++i) {
    EXPECT_EQ(none.position_of[i], i);
    EXPECT_EQ(none.code_of[i], i);
  }
}

// Lat15 lacks 42 PC glyphs; each code is written where the font shows its
// glyph, or the stand-in for it.
TEST(console_font, every_code_shows_its_glyph_or_a_stand_in_in_a_font_of_another_order) {
  const auto pairs = recorded("lat15_fixed16.map");
  const auto shows = shown_at(pairs);
  const font_map font = make_font_map(pairs);
  std::map<int, char32_t> stand_in = {
      {0x10, U'>'}, {0x11, U'<'}, {0xB2, U'▒'}, {0xDC, U'█'},
      {0xDD, U'█'}, {0xDE, U'█'}, {0xDF, U'█'}, {0xF9, U'·'},
  };
  for (int code : {0x01, 0x02, 0x03, 0x05, 0x06, 0x08, 0x09, 0x0A, 0x0B, 0x0C, 0x0D, 0x0E,
                   0x0F, 0x12, 0x16, 0x17, 0x1C, 0x1D, 0x7F, 0xA9, 0xE0, 0xE2, 0xE4, 0xE5,
                   0xE7, 0xE8, 0xE9, 0xEA, 0xEB, 0xED, 0xEE, 0xF4, 0xF5, 0xFB})
    stand_in[code] = U'?';  // ☺ ☻ ♥ ... α Γ Σ ... ⌠ ⌡ √
  for (int code = 0; code < 256; ++code) {
    const char32_t glyph = cp437_glyph(static_cast<unsigned char>(code));  // 0 a blank
    const char32_t want = stand_in.count(code) ? stand_in[code] : glyph;
    const auto at = shows.find(font.position_of[code]);
    ASSERT_NE(at, shows.end()) << code;
    EXPECT_TRUE(at->second.count(want))
        << "code " << code << " at position " << int{font.position_of[code]};
    EXPECT_EQ(at->second.count(glyph), stand_in.count(code) ? 0u : 1u) << code;
  }
  // Where written as they are, box lines come out as accented letters.
  EXPECT_EQ(font.position_of[0xCD], 196);  // ═ is drawn by the font as ─
  EXPECT_EQ(shows.at(0xCD), std::set<char32_t>{U'Ú'});
  EXPECT_EQ(font.position_of[0x82], 0x82);  // é is where the PC has it
}

TEST(console_font, positions_read_back_as_the_pc_code_of_what_they_show) {
  const auto pairs = recorded("lat15_fixed16.map");
  const auto shows = shown_at(pairs);
  const font_map font = make_font_map(pairs);
  struct read_case {
    int position;
    unsigned char code;
    const char* shows;
  } cases[] = {
      {'A', 'A', "A"},
      {32, ' ', "blank, no-break space and the other spaces: the first wins"},
      {10, 0x07, "• and ●"},
      {196, 0xC4, "─, ═ and other lines"},
      {250, 0xFA, "·"},
      {0, cp437_unknown, "©, which the PC lacks"},
      {205, cp437_unknown, "Ú"},
      {255, cp437_unknown, "∈"},
  };
  for (const read_case& c : cases)
    EXPECT_EQ(font.code_of[c.position], c.code) << c.shows;
  // Each position reads as a code whose glyph it shows, or, when it shows
  // nothing of the PC's, as the code that no word holds.
  for (int position = 0; position < 256; ++position) {
    const unsigned char code = font.code_of[position];
    const auto at = shows.find(position);
    const std::set<char32_t> none, &there = at == shows.end() ? none : at->second;
    if (code != cp437_unknown) {
      EXPECT_TRUE(there.count(cp437_glyph(code))) << position;
      continue;
    }
    for (char32_t c : there) {
      EXPECT_EQ(cp437_code(c), cp437_unknown) << position;
    }
  }
}

TEST(console_font, small_maps_first_pairs_win_and_positions_past_255_are_left_out) {
  struct map_case {
    const char* what;
    std::vector<font_pair> pairs;
    unsigned char code;      // written at
    unsigned char position;  // this position
    unsigned char reads;     // which reads as this code
  } cases[] = {
      {"a character at two positions: the first", {{U'A', 7}, {U'A', 9}}, 'A', 7, 'A'},
      {"a position with two PC characters: the first", {{U'·', 3}, {U'∙', 3}}, 0xF9, 3, 0xFA},
      {"only past 255, and no '?': the code's own",
       {{U'╔', 300}, {U'x', 44}},
       0xC9,
       0xC9,
       cp437_unknown},
      {"a double corner where the single one is missing: ASCII", {{U'+', 5}}, 0xC9, 5, '+'},
      {"a character the PC lacks before one it has", {{U'Ą', 4}, {U'A', 4}}, 'A', 4, 'A'},
  };
  for (const map_case& c : cases) {
    const font_map font = make_font_map(c.pairs);
    EXPECT_EQ(font.position_of[c.code], c.position) << c.what;
    EXPECT_EQ(font.code_of[c.position], c.reads) << c.what;
  }
}

TEST(console_font, screens_change_characters_only) {
  const font_map font = make_font_map(recorded("lat15_fixed16.map"));
  screen s = blank_screen(6, 2, 0, 0x1E);
  const unsigned char row[] = {0xC9, 0xCD, 0x82, 0xB2, 0x01, 'x'};  // ╔ ═ é ▓ ☺ x
  for (int x = 0; x < 6; ++x)
    s.cells[s.index(x, 1)] = row[x];
  s.cells[s.index(2, 1) + 1] = 0x4F;
  s.cursor_x = 4;
  s.cursor_y = 1;
  screen want = s;
  const unsigned char positions[] = {218, 196, 0x82, 177, '?', 'x'};
  for (int x = 0; x < 6; ++x) {
    want.cells[want.index(x, 0)] = ' ';  // code 0 is a blank
    want.cells[want.index(x, 1)] = positions[x];
  }
  EXPECT_EQ(to_font_positions(s, font), want);

  screen back = want;
  const unsigned char codes[] = {0xDA, 0xC4, 0x82, 0xB1, '?', 'x'};  // ┌ ─ é ▒ ? x
  for (int x = 0; x < 6; ++x) {
    back.cells[back.index(x, 0)] = ' ';
    back.cells[back.index(x, 1)] = codes[x];
  }
  EXPECT_EQ(to_pc_codes(want, font), back);
}

}  // namespace
}  // namespace nebhelp
