/*
 * Walks a screen row by row, emitting colours only where the attribute changes. render_update also
 * tracks the terminal's cursor, so that a run of changed neighbours needs one move; render_lines
 * moves nothing and can scroll.
 */
#include "hosts/render.h"

#include "services/colour.h"
#include "services/cp437.h"

namespace nebhelp {
namespace {

void move_to(std::string& out, int x, int y) {
  out += "\x1b[" + std::to_string(y + 1) + ';' + std::to_string(x + 1) + 'H';
}

// The SGR sequence for a PC attribute.
std::string sgr(unsigned char attribute, const render_style& style) {
  const int fg = attribute & 0x0F;
  const int bg = (attribute >> 4) & 0x07;
  // The leading 0 clears the blink of an earlier cell, which no later code turns off.
  std::string out = "\x1b[0;";
  if (attribute & 0x80) out += "5;";
  // PC colours keep blue in the lowest bit, ANSI red: 0x1E, yellow on blue, becomes 93 and 44.
  out += std::to_string((fg & 8 ? 90 : 30) + swap_red_blue(fg & 7));
  out += ';';
  out += bg == style.default_background ? "49" : std::to_string(40 + swap_red_blue(bg));
  out += 'm';
  return out;
}

}  // namespace

std::string render_update(const screen& now, const screen* last, const render_style& style) {
  const bool full = !last || last->columns != now.columns || last->rows != now.rows;
  std::string out;
  // Equal to no attribute, so the first cell drawn sends its colours.
  int attribute = -1;
  int at_x = -1, at_y = -1;  // where the terminal cursor is, -1 when unknown
  for (int y = 0; y < now.rows; ++y) {
    for (int x = 0; x < now.columns; ++x) {
      const std::size_t i = now.index(x, y);
      if (!full && last->cells[i] == now.cells[i] && last->cells[i + 1] == now.cells[i + 1])
        continue;
      if (at_x != x || at_y != y) move_to(out, x, y);
      if (now.cells[i + 1] != attribute) {
        attribute = now.cells[i + 1];
        out += sgr(now.cells[i + 1], style);
      }
      append_glyph(out, now.cells[i]);
      // After the last column the terminal holds a pending wrap: position unknown.
      at_x = x + 1 < now.columns ? x + 1 : -1;
      at_y = y;
    }
  }
  // Sent even when no cell changed, since the cursor may have moved alone.
  move_to(out, now.cursor_x, now.cursor_y);
  return out;
}

std::string render_lines(const screen& s, const render_style& style) {
  std::string out;
  for (int y = 0; y < s.rows; ++y) {
    // Forgotten for each row, because the reset that ends a row also drops its colours.
    int attribute = -1;
    for (int x = 0; x < s.columns; ++x) {
      if (s.attribute(x, y) != attribute) {
        attribute = s.attribute(x, y);
        out += sgr(s.attribute(x, y), style);
      }
      append_glyph(out, s.character(x, y));
    }
    out += "\x1b[0m\n";
  }
  return out;
}

}  // namespace nebhelp
