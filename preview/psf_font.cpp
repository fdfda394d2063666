/*
 * Turns a console font file of either PSF version into one flat array of glyph bitmaps and a map
 * from Unicode characters to glyph numbers. load_psf_font reads the header, checks the sizes
 * against the file and then hands the bytes after the bitmaps to the table reader of that version.
 * The map decides the rest: pc_glyph looks characters up in it and goes by position when it is
 * empty, and add_missing_glyphs extends map and bitmaps together.
 */
#include "preview/psf_font.h"

#include <cstdint>

#include "services/cp437.h"
#include "system/gzip_file.h"

namespace nebhelp {
namespace {

// Joins four bytes, lowest first, so that 72 B5 4A 86 gives 0x864AB572; the caller makes sure that
// at + 3 is inside d.
std::uint32_t u32(const std::string& d, std::size_t at) {
  return static_cast<std::uint32_t>(static_cast<unsigned char>(d[at])) |
         static_cast<std::uint32_t>(static_cast<unsigned char>(d[at + 1])) << 8 |
         static_cast<std::uint32_t>(static_cast<unsigned char>(d[at + 2])) << 16 |
         static_cast<std::uint32_t>(static_cast<unsigned char>(d[at + 3])) << 24;
}

// Version 1 tables: 16-bit characters, 0xFFFE before sequences, 0xFFFF after each glyph.
void read_table_1(const std::string& d, std::size_t at, int count, psf_font& font) {
  for (int g = 0; g < count && at + 1 < d.size(); ++g) {
    bool sequence = false;
    for (; at + 1 < d.size(); at += 2) {
      const unsigned v = static_cast<unsigned char>(d[at]) | static_cast<unsigned char>(d[at + 1])
                                                                 << 8;
      if (v == 0xFFFF) break;
      if (v == 0xFFFE) sequence = true;
      // Once a sequence has begun, the rest of the glyph's entries are passed over, as they
      // describe combinations and not single characters; emplace keeps the first glyph when a
      // character is listed twice.
      if (!sequence) font.glyph_of.emplace(static_cast<char32_t>(v), g);
    }
    at += 2;
  }
}

// Version 2 tables: UTF-8, 0xFE before sequences, 0xFF after each glyph.
void read_table_2(const std::string& d, std::size_t at, int count, psf_font& font) {
  for (int g = 0; g < count && at < d.size(); ++g) {
    bool sequence = false;
    while (at < d.size() && static_cast<unsigned char>(d[at]) != 0xFF) {
      if (static_cast<unsigned char>(d[at]) == 0xFE) {
        sequence = true;
        ++at;
        continue;
      }
      const char32_t c = next_utf8(d, at);
      if (!sequence) font.glyph_of.emplace(c, g);
    }
    ++at;
  }
}

}  // namespace

bool load_psf_font(const std::string& path, psf_font& font, diagnostics& problems) {
  constexpr std::size_t font_limit = 1 << 20;
  const auto read = read_gzip_file(path, font_limit, problems);
  if (!read) return false;
  const std::string& d = *read;
  font = psf_font{};
  std::size_t glyphs_at = 0;
  int count = 0;
  bool table = false, version_2 = false;
  if (d.size() >= 4 && static_cast<unsigned char>(d[0]) == 0x36 &&
      static_cast<unsigned char>(d[1]) == 0x04) {
    const auto mode = static_cast<unsigned char>(d[2]);
    font.width = 8;
    font.height = static_cast<unsigned char>(d[3]);
    font.row_bytes = 1;
    count = mode & 0x01 ? 512 : 256;
    table = mode & 0x06;
    glyphs_at = 4;
  } else if (d.size() >= 32 && u32(d, 0) == 0x864AB572) {
    glyphs_at = u32(d, 8);
    table = u32(d, 12) & 1;
    count = static_cast<int>(u32(d, 16));
    font.height = static_cast<int>(u32(d, 24));
    font.width = static_cast<int>(u32(d, 28));
    // Rows are padded to whole bytes: a width of 8 takes 1, a width of 9 takes 2.
    font.row_bytes = (font.width + 7) / 8;
    version_2 = true;
    // A glyph size that disagrees with the width and height sets the count to 0, which the check
    // below refuses.
    if (u32(d, 20) != static_cast<std::uint32_t>(font.row_bytes * font.height)) count = 0;
  }
  const std::size_t bytes = static_cast<std::size_t>(count) * font.row_bytes * font.height;
  if (count < 256 || font.width < 1 || font.width > 64 || font.height < 1 || font.height > 64 ||
      glyphs_at + bytes > d.size()) {
    problems.push_back({path, 0, "is not a PSF font with 256 glyphs or more", false});
    return false;
  }
  font.glyphs.assign(d.begin() + static_cast<std::ptrdiff_t>(glyphs_at),
                     d.begin() + static_cast<std::ptrdiff_t>(glyphs_at + bytes));
  if (table) (version_2 ? read_table_2 : read_table_1)(d, glyphs_at + bytes, count, font);
  return true;
}

void add_missing_glyphs(psf_font& font, const psf_font& other) {
  if (other.width != font.width || other.height != font.height || font.glyph_of.empty() ||
      other.glyph_of.empty())
    return;
  const std::size_t size = static_cast<std::size_t>(font.row_bytes) * font.height;
  for (int code = 1; code < 256; ++code) {
    const char32_t c = cp437_glyph(static_cast<unsigned char>(code));
    const auto there = other.glyph_of.find(c);
    if (font.glyph_of.count(c) || there == other.glyph_of.end()) continue;
    // The number must be taken before the bitmap is appended: 256 glyphs of 16 bytes fill 4096
    // bytes, so the new one becomes glyph 256.
    font.glyph_of.emplace(c, font.glyph_count());
    const auto from = other.glyphs.begin() + static_cast<std::ptrdiff_t>(there->second * size);
    font.glyphs.insert(font.glyphs.end(), from, from + static_cast<std::ptrdiff_t>(size));
  }
}

// With a table, code 0 is shown as a blank and a character the table lacks as '?'; the position
// counts only when that is absent too.
int pc_glyph(const psf_font& font, unsigned char code) {
  if (font.glyph_of.empty()) return code;
  const auto at = font.glyph_of.find(code == 0 ? U' ' : cp437_glyph(code));
  if (at != font.glyph_of.end()) return at->second;
  const auto unknown = font.glyph_of.find(U'?');
  return unknown != font.glyph_of.end() ? unknown->second : code;
}

}  // namespace nebhelp
