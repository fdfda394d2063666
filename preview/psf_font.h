// PC console fonts in the PSF formats (versions 1 and 2, gzip or plain), as
// the kbd package ships them, with their Unicode tables.
#pragma once

#include <string>
#include <unordered_map>
#include <vector>

#include "system/diagnostic.h"

namespace nebhelp {

struct psf_font {
  int width = 0;
  int height = 0;
  int row_bytes = 0;  // bytes of one glyph row
  std::vector<unsigned char> glyphs;
  std::unordered_map<char32_t, int> glyph_of;  // from the Unicode table, if any

  // Whether pixel (x, y) of a glyph is set.
  bool pixel(int glyph, int x, int y) const {
    const unsigned char bits =
        glyphs[static_cast<std::size_t>(glyph) * row_bytes * height + y * row_bytes + x / 8];
    return bits & (0x80 >> (x % 8));
  }
  int glyph_count() const { return static_cast<int>(glyphs.size()) / (row_bytes * height); }
};

// False, with why, when the file cannot be read or is not a PSF font.
bool load_psf_font(const std::string& path, psf_font& font, diagnostics& problems);

// Copies from `other`, of the same cell size, the glyphs of PC characters
// that `font` lacks.
void add_missing_glyphs(psf_font& font, const psf_font& other);

// The glyph that shows PC code `code`: by its Unicode character where the
// font has a table, else by position.
int pc_glyph(const psf_font& font, unsigned char code);

}  // namespace nebhelp
