/*
 * Builds a console font and paints a screen with it into an RGB buffer that libpng writes out. The
 * short write_screen_png loads the default font and passes it to the full one, which turns each
 * cell into its glyph's pixels, in the two colours of the cell's attribute.
 */
#include "preview/screen_png.h"

#include <png.h>

#include <vector>

#include "services/colour.h"

namespace nebhelp {

bool load_pc_font(psf_font& font, diagnostics& problems) {
  // The first draws the double-line box characters as a PC does; the next
  // ones fill in the few PC characters that it lacks (the last only the
  // triangles 0x10 and 0x11).
  static const char* const fonts[] = {"FullGreek-VGA16.psf.gz", "Uni2-VGA16.psf.gz",
                                      "Uni1-VGA16.psf.gz", "Lat15-VGA16.psf.gz",
                                      "Ethiopian-Fixed16.psf.gz"};
  const std::string folder = "/usr/share/consolefonts/";
  bool found = false;
  for (const char* name : fonts) {
    psf_font other;
    diagnostics missing;  // a font that is not there is no fault while another is
    // Until one font loads, each try goes into font itself; later ones go into other and only add
    // characters still lacking, so an earlier name in the list wins.
    if (!load_psf_font(folder + name, found ? other : font, missing)) continue;
    if (found) add_missing_glyphs(font, other);
    found = true;
  }
  if (!found)
    problems.push_back(
        {"", 0, "no PC font found in " + folder + " (install the kbd package)", false});
  return found;
}

bool write_screen_png(const screen& s, const psf_font& font, const std::string& path,
                      diagnostics& problems) {
  const int width = s.columns * font.width, height = s.rows * font.height;
  std::vector<unsigned char> pixels(static_cast<std::size_t>(width) * height * 3);
  auto put = [&](int x, int y, unsigned rgb) {
    unsigned char* p = &pixels[(static_cast<std::size_t>(y) * width + x) * 3];
    p[0] = static_cast<unsigned char>(rgb >> 16);
    p[1] = static_cast<unsigned char>(rgb >> 8);
    p[2] = static_cast<unsigned char>(rgb);
  };
  for (int row = 0; row < s.rows; ++row)
    for (int column = 0; column < s.columns; ++column) {
      const unsigned char attribute = s.attribute(column, row);
      // The foreground takes four bits and the background three, so bit 7 changes nothing:
      // attribute 0x1F gives white 15 on blue 1.
      const unsigned fg = pc_palette[attribute & 0x0F], bg = pc_palette[(attribute >> 4) & 0x07];
      const int glyph = pc_glyph(font, s.character(column, row));
      const bool cursor = column == s.cursor_x && row == s.cursor_y;
      for (int y = 0; y < font.height; ++y)
        for (int x = 0; x < font.width; ++x) {
          // The cursor fills the bottom two pixel rows of its cell in the foreground colour, rows
          // 14 and 15 of a 16-row glyph.
          const bool on = font.pixel(glyph, x, y) || (cursor && y >= font.height - 2);
          put(column * font.width + x, row * font.height + y, on ? fg : bg);
        }
    }
  png_image image{};
  image.version = PNG_IMAGE_VERSION;
  image.width = static_cast<png_uint_32>(width);
  image.height = static_cast<png_uint_32>(height);
  image.format = PNG_FORMAT_RGB;
  // A row stride of 0 lets libpng work it out from the width, as the rows lie without padding.
  if (!png_image_write_to_file(&image, path.c_str(), 0, pixels.data(), 0, nullptr)) {
    problems.push_back({path, 0, image.message, false});
    png_image_free(&image);
    return false;
  }
  return true;
}

bool write_screen_png(const screen& s, const std::string& path, diagnostics& problems) {
  psf_font font;
  return load_pc_font(font, problems) && write_screen_png(s, font, path, problems);
}

}  // namespace nebhelp
