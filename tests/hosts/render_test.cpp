// The terminal renderer against a small virtual terminal that knows only
// cursor moves, SGR colours and UTF-8 glyphs: over seeded random screens, a
// full redraw shows every cell in its PC colours, and a diff update from any
// earlier screen sends only the changed cells and leaves what a redraw leaves.
#include "hosts/render.h"

#include <gtest/gtest.h>

#include <random>

#include "services/cp437.h"

namespace nebhelp {
namespace {

// Colours are kept as the SGR numbers that set them, 39 and 49 being the terminal's defaults, so a
// default background stays distinct from an explicit black, 40.
struct pen {
  int fg = 39, bg = 49;
  bool blink = false;
  bool operator==(const pen&) const = default;
};

struct vt_cell {
  char32_t glyph = U' ';
  pen look;
  bool operator==(const vt_cell&) const = default;
};

// Fails on anything but CUP, SGR and printable glyphs, so no control byte
// from the cells can slip through, and on a scroll, which a renderer must never cause.
struct virtual_terminal {
  int columns, rows;
  std::vector<vt_cell> cells;
  int x = 0, y = 0;
  // Set after a glyph in the last column: x stays there, and only another glyph moves to the next
  // row. This lets the bottom right cell be written without a scroll.
  bool wrap_pending = false;
  pen now;
  // Counts every glyph received, even one that repeats what its cell already shows, so needless
  // output is noticed.
  int glyphs_written = 0;
  // Empty while all is well; feed stops reading once it is set.
  std::string error;

  virtual_terminal(int c, int r) : columns(c), rows(r), cells(static_cast<std::size_t>(c) * r) {}

  // Applies the numbers from left to right, so a reset must precede what it should not clear:
  // "0;5;93;44" gives blink, foreground 93 and background 44. The list starts with one 0, which
  // makes empty parameters a reset. Only digits and semicolons may come in, as feed ensures.
  void sgr(std::string_view params) {
    std::vector<int> numbers(1, 0);
    for (char c : params) {
      if (c == ';')
        numbers.push_back(0);
      else
        numbers.back() = numbers.back() * 10 + (c - '0');
    }
    for (int n : numbers) {
      if (n == 0)
        now = pen{};
      else if (n == 5)
        now.blink = true;
      else if ((n >= 30 && n <= 37) || (n >= 90 && n <= 97) || n == 39)
        now.fg = n;
      else if ((n >= 40 && n <= 47) || n == 49)
        now.bg = n;
      else
        error = "unexpected SGR " + std::to_string(n);
    }
  }

  // Each turn consumes one whole escape sequence or one glyph. The sequences must be complete
  // within out, since nothing of a cut-off one is kept for the next call; pen, cursor and cells do
  // carry over.
  void feed(std::string_view out) {
    for (std::size_t i = 0; i < out.size() && error.empty();) {
      if (out[i] == '\x1b') {
        std::size_t end = i + 2;
        if (i + 1 >= out.size() || out[i + 1] != '[') return void(error = "escape without [");
        while (end < out.size() && ((out[end] >= '0' && out[end] <= '9') || out[end] == ';'))
          ++end;
        if (end >= out.size()) return void(error = "cut-off sequence");
        const std::string_view params = out.substr(i + 2, end - i - 2);
        if (out[end] == 'm') {
          sgr(params);
        } else if (out[end] == 'H') {
          // The row comes first and both count from 1: "3;5" gives y 2 and x 4.
          const std::size_t semi = params.find(';');
          y = std::stoi(std::string(params.substr(0, semi))) - 1;
          x = std::stoi(std::string(params.substr(semi + 1))) - 1;
          wrap_pending = false;
          if (x < 0 || y < 0 || x >= columns || y >= rows) error = "cursor off the screen";
        } else {
          error = std::string("unexpected final byte ") + out[end];
        }
        i = end + 1;
        continue;
      }
      // Moves i past the character it decodes; the loop itself has no increment.
      const char32_t c = next_utf8(out, i);
      if (c < 0x20 || (c >= 0x7F && c < 0xA0)) return void(error = "control byte in output");
      // The delayed wrap happens before the glyph is stored, so it lands in column 0 of the next
      // row. On the last row that would scroll.
      if (wrap_pending) {
        x = 0;
        if (++y == rows) return void(error = "scrolled");
        wrap_pending = false;
      }
      cells[static_cast<std::size_t>(y) * columns + x] = {c, now};
      ++glyphs_written;
      if (x + 1 < columns)
        ++x;
      else
        wrap_pending = true;
    }
  }
};

// What a PC attribute must look like: ANSI numbers colours red 1, green 2, blue 4.
pen pc_pen(unsigned char attribute, int default_background) {
  // The PC's colour bits are blue 1, green 2 and red 4, so the table swaps the outer two: 1
  // becomes 4, and 4 becomes 1.
  static constexpr int ansi[8] = {0, 4, 2, 6, 1, 5, 3, 7};
  const int fg = attribute & 0x0F, bg = (attribute >> 4) & 7;
  // 0x9E has foreground 14, background 1 and the blink bit: 90 + 3 is 93, 40 + 4 is 44, or 49 if
  // the default background is 1. A default of -1 matches no background.
  return {(fg & 8 ? 90 : 30) + ansi[fg & 7], bg == default_background ? 49 : 40 + ansi[bg],
          (attribute & 0x80) != 0};
}

screen random_screen(std::mt19937& rng, int columns, int rows) {
  screen s = blank_screen(columns, rows, ' ', 0x07);
  // A few attributes, so that runs of one colour occur.
  const unsigned char palette[3] = {static_cast<unsigned char>(rng()),
                                    static_cast<unsigned char>(rng()), 0x07};
  // Characters take any byte value, control codes included, so the renderer has to turn those into
  // glyphs as well.
  for (std::size_t i = 0; i < s.cells.size(); i += 2) {
    s.cells[i] = static_cast<unsigned char>(rng());
    s.cells[i + 1] = palette[rng() % 3];
  }
  s.cursor_x = static_cast<int>(rng() % columns);
  s.cursor_y = static_cast<int>(rng() % rows);
  return s;
}

// Puts last on the terminal with a full redraw, then feeds the update from last to now. The pen
// and cursor stay as that redraw left them, so an update that wrongly assumes a fresh state shows
// up in the cells.
virtual_terminal shown(const screen& now, const screen* last, const render_style& style) {
  virtual_terminal vt(now.columns, now.rows);
  if (last && last->columns == now.columns && last->rows == now.rows)
    vt.feed(render_update(*last, nullptr, style));
  else if (last)  // a screen of another size: the terminal shows something else
    vt.cells.assign(vt.cells.size(), vt_cell{U'?', pen{31, 42, true}});
  // Leaves the drawing of last out of the count.
  vt.glyphs_written = 0;
  vt.feed(render_update(now, last, style));
  return vt;
}

TEST(render, full_redraw_shows_every_cell_as_its_glyph_in_its_colours) {
  std::mt19937 rng(1);
  for (int round = 0; round < 200; ++round) {
    const screen s = random_screen(rng, 1 + rng() % 12, 1 + rng() % 6);
    // Runs from -1, no default background, to 7, so each PC background gets its turn as the
    // default.
    const render_style style{static_cast<int>(rng() % 9) - 1};
    const virtual_terminal vt = shown(s, nullptr, style);
    ASSERT_EQ(vt.error, "") << "round " << round;
    for (int y = 0; y < s.rows; ++y)
      for (int x = 0; x < s.columns; ++x) {
        const vt_cell want{cp437_glyph(s.character(x, y)),
                           pc_pen(s.attribute(x, y), style.default_background)};
        ASSERT_EQ(vt.cells[static_cast<std::size_t>(y) * s.columns + x], want)
            << "round " << round << ", cell " << x << "," << y;
      }
    EXPECT_EQ(vt.x, s.cursor_x);
    EXPECT_EQ(vt.y, s.cursor_y);
  }
}

TEST(render, diff_update_sends_only_changes_and_equals_a_redraw) {
  std::mt19937 rng(2);
  for (int round = 0; round < 500; ++round) {
    const int columns = 1 + rng() % 12, rows = 1 + rng() % 6;
    const screen now = random_screen(rng, columns, rows);
    screen last = now;
    int changed = 0;
    if (rng() % 8 == 0) {
      last = random_screen(rng, 1 + rng() % 12, 1 + rng() % 6);  // maybe another size
    } else {
      last.cursor_x = static_cast<int>(rng() % columns);
      // Flips between none and columns * rows bytes. The XOR value is never 0, so each flip
      // changes its byte, but two flips may hit the same byte and even restore it.
      for (int k = static_cast<int>(rng() % (columns * rows + 1)); k > 0; --k)
        last.cells[rng() % last.cells.size()] ^= static_cast<unsigned char>(1 + rng() % 255);
      // Compares the finished screens instead of counting flips; a cell with both its character
      // and attribute changed counts once.
      for (std::size_t i = 0; i < now.cells.size(); i += 2)
        changed += last.cells[i] != now.cells[i] || last.cells[i + 1] != now.cells[i + 1];
    }
    const render_style style{static_cast<int>(rng() % 9) - 1};
    const virtual_terminal updated = shown(now, &last, style);
    const virtual_terminal redrawn = shown(now, nullptr, style);
    ASSERT_EQ(updated.error, "") << "round " << round;
    // Cells include their pens, so a glyph sent in a stale colour fails here too.
    ASSERT_EQ(updated.cells, redrawn.cells) << "round " << round;
    EXPECT_EQ(updated.x, redrawn.x);
    EXPECT_EQ(updated.y, redrawn.y);
    if (last.columns == columns && last.rows == rows) {
      EXPECT_EQ(updated.glyphs_written, changed) << "round " << round;
    }
  }
}

}  // namespace
}  // namespace nebhelp
