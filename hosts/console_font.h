// The Linux console's font map: the console shows a cell's byte as the glyph
// at that position of its font, and fonts need not be in PC order, so PC codes
// go to the console, and come back from it, through the font's Unicode map.
#pragma once

#include <array>
#include <span>

#include "services/screen.h"

namespace nebhelp {

// One entry of a font's Unicode map: a character and the font position that shows it.
struct font_pair {
  char32_t unicode;
  int position;
};

// Both ways between PC codes and the positions of a font's first 256 glyphs.
struct font_map {
  std::array<unsigned char, 256> position_of;  // by PC code: the position that shows it
  std::array<unsigned char, 256> code_of;      // by position: the PC code of what it shows
};

// The map of a font from its Unicode map; positions past 255 are left out,
// as a cell's byte cannot reach them. Each PC code goes to the position of
// its glyph (code 0 to the blank's); where the font lacks it, to that of a
// similar glyph (a single line for a double one, a full block for a half,
// ASCII for arrows and pointers), else to '?' (or the
// code's own position in a font without one). A position reads as the PC code
// of its first character that has one, else as cp437_unknown. No pairs at all
// give the identity, as for a console whose map cannot be read.
font_map make_font_map(std::span<const font_pair> pairs);

// The cells of s, PC codes, as the font positions that show them.
screen to_font_positions(screen s, const font_map& font);

// The cells of s, font positions, as the PC codes of what they show.
screen to_pc_codes(screen s, const font_map& font);

}  // namespace nebhelp
