// Screens as pictures: the size is the screen's times the font's cell, each
// cell in its colours, and fonts in both PSF versions read by their tables.
#include "preview/screen_png.h"

#include <gtest/gtest.h>
#include <png.h>

#include "test_support.h"

namespace nebhelp {
namespace {

struct picture {
  int width = 0, height = 0;
  std::vector<unsigned char> rgb;
  unsigned at(int x, int y) const {
    const unsigned char* p = &rgb[(static_cast<std::size_t>(y) * width + x) * 3];
    return unsigned{p[0]} << 16 | unsigned{p[1]} << 8 | p[2];
  }
};

picture read_png(const std::string& path) {
  png_image image{};
  image.version = PNG_IMAGE_VERSION;
  picture out;
  if (!png_image_begin_read_from_file(&image, path.c_str())) return out;
  image.format = PNG_FORMAT_RGB;
  out.rgb.resize(PNG_IMAGE_SIZE(image));
  if (png_image_finish_read(&image, nullptr, out.rgb.data(), 0, nullptr)) {
    out.width = static_cast<int>(image.width);
    out.height = static_cast<int>(image.height);
  }
  return out;
}

// Every pixel of the cell at column x, row y, in one colour.
bool cell_is(const picture& p, const psf_font& f, int x, int y, unsigned rgb) {
  for (int dy = 0; dy < f.height; ++dy)
    for (int dx = 0; dx < f.width; ++dx)
      if (p.at(x * f.width + dx, y * f.height + dy) != rgb) return false;
  return true;
}

TEST(screen_png, has_the_screen_size_in_cells_and_the_pc_colours) {
  testing::scratch_dir dir;
  psf_font font;
  diagnostics problems;
  ASSERT_TRUE(load_pc_font(font, problems)) << testing::text_of(problems);
  ASSERT_EQ(font.width, 8);
  ASSERT_EQ(font.height, 16);
  for (const auto& [columns, rows] : {std::pair{80, 25}, std::pair{40, 50}}) {
    screen s = blank_screen(columns, rows, ' ', 0x07);
    s.cursor_x = columns - 1;
    s.cursor_y = rows - 1;
    s.cells[s.index(3, 2)] = 0xDB;  // full block, yellow on blue
    s.cells[s.index(3, 2) + 1] = 0x1E;
    s.cells[s.index(10, 5) + 1] = 0x40;  // blank on red
    s.cells[s.index(11, 5)] = 'A';       // light cyan on black, with blink
    s.cells[s.index(11, 5) + 1] = 0x8B;
    ASSERT_TRUE(write_screen_png(s, font, "screen.png", problems)) << testing::text_of(problems);
    const picture p = read_png("screen.png");
    EXPECT_EQ(p.width, columns * 8);
    EXPECT_EQ(p.height, rows * 16);
    EXPECT_TRUE(cell_is(p, font, 3, 2, 0xFFFF55));
    EXPECT_TRUE(cell_is(p, font, 10, 5, 0xAA0000));
    EXPECT_TRUE(cell_is(p, font, 0, 0, 0x000000));
    int cyan = 0, black = 0;
    for (int dy = 0; dy < 16; ++dy)
      for (int dx = 0; dx < 8; ++dx)
        ++(p.at(11 * 8 + dx, 5 * 16 + dy) == 0x55FFFF ? cyan : black);
    EXPECT_GT(cyan, 10) << "the letter is drawn";
    EXPECT_EQ(cyan + black, 128) << "only its two colours";
    EXPECT_EQ(p.at((columns - 1) * 8, rows * 16 - 1), 0xAAAAAAu) << "the cursor's underline";
  }
}

// A font whose glyph g has its top row set to g's low byte, and whose table
// gives U+2588 (the full block) to glyph 5.
std::string font_bytes(int version) {
  std::string d;
  auto u32 = [&](std::uint32_t v) {
    for (int i = 0; i < 4; ++i)
      d += static_cast<char>(v >> (8 * i));
  };
  if (version == 1) {
    d = {'\x36', '\x04', '\x02', '\x10'};
  } else {
    u32(0x864AB572), u32(0), u32(32), u32(1), u32(256), u32(16), u32(16), u32(8);
  }
  for (int g = 0; g < 256; ++g) {
    d += static_cast<char>(g);
    d += std::string(15, '\0');
  }
  for (int g = 0; g < 256; ++g) {
    if (version == 1) {
      if (g == 5) d += "\x88\x25";
      d += "\xFF\xFF";
    } else {
      if (g == 5) d += "\xE2\x96\x88";
      d += '\xFF';
    }
  }
  return d;
}

TEST(psf_font, reads_both_versions_by_their_tables) {
  for (const int version : {1, 2}) {
    testing::scratch_dir dir;
    testing::write_file("font.psf", font_bytes(version));
    psf_font font;
    diagnostics problems;
    ASSERT_TRUE(load_psf_font("font.psf", font, problems)) << testing::text_of(problems);
    EXPECT_EQ(font.width, 8);
    EXPECT_EQ(font.height, 16);
    EXPECT_EQ(pc_glyph(font, 0xDB), 5) << "version " << version;
    EXPECT_TRUE(font.pixel(5, 5, 0));
    EXPECT_FALSE(font.pixel(5, 4, 0));
    testing::write_file("short.psf", font_bytes(version).substr(0, 100));
    EXPECT_FALSE(load_psf_font("short.psf", font, problems));
    ASSERT_EQ(problems.size(), 1u);
    EXPECT_EQ(problems[0].file, "short.psf");
    EXPECT_EQ(problems[0].message, "is not a PSF font with 256 glyphs or more");
  }
}

}  // namespace
}  // namespace nebhelp
