#include "hosts/sgr_capture.h"

#include <locale.h>
#include <wchar.h>

#include <algorithm>
#include <optional>

#include "services/colour.h"
#include "services/cp437.h"

namespace nebhelp {
namespace {

struct rgb {
  int r, g, b;
};

// The nearest of the first `count` PC colours.
int nearest_pc(rgb c, int count) {
  int best = 0;
  long best_distance = -1;
  for (int i = 0; i < count; ++i) {
    const unsigned pc = pc_palette[i];
    const long dr = c.r - static_cast<int>(pc >> 16), dg = c.g - static_cast<int>(pc >> 8 & 0xFF),
               db = c.b - static_cast<int>(pc & 0xFF);
    const long distance = dr * dr + dg * dg + db * db;
    if (best_distance < 0 || distance < best_distance) {
      best = i;
      best_distance = distance;
    }
  }
  return best;
}

// A colour of the 256-colour palette as RGB, for its entries past the first 16.
rgb palette_256(int i) {
  if (i >= 232) {
    const int grey = 8 + 10 * (i - 232);
    return {grey, grey, grey};
  }
  static constexpr int levels[6] = {0, 95, 135, 175, 215, 255};
  i -= 16;
  return {levels[i / 36], levels[i / 6 % 6], levels[i % 6]};
}

// The numbers of an extended colour (after 38 or 48), as far as any form
// reads them: how many, the first two and the last three.
struct colour_numbers {
  std::size_t size = 0;
  int first[2] = {0, 0};
  int last[3] = {0, 0, 0};  // the oldest first

  void add(int n) {
    if (size < 2) first[size] = n;
    last[0] = last[1];
    last[1] = last[2];
    last[2] = n;
    ++size;
  }
};

// The colour of an extended SGR (after 38 or 48): 5;n or 2;[space;]r;g;b, as
// one of the first `count` PC colours; -1 when malformed.
int extended_colour(const colour_numbers& numbers, int count) {
  if (numbers.size >= 2 && numbers.first[0] == 5 && numbers.first[1] >= 0 &&
      numbers.first[1] <= 255) {
    if (numbers.first[1] < 16) return swap_red_blue(numbers.first[1]) & (count - 1);
    return nearest_pc(palette_256(numbers.first[1]), count);
  }
  if (numbers.size >= 4 && numbers.first[0] == 2)
    return nearest_pc({numbers.last[0], numbers.last[1], numbers.last[2]}, count);
  return -1;
}

struct pen {
  int fg = -1;  // PC colour, -1 for the terminal's default
  int bg = -1;
  bool bold = false, blink = false, reverse = false;
};

unsigned char pen_attribute(const pen& p) {
  int fg = p.fg < 0 ? 7 : p.fg;
  int bg = p.bg < 0 ? 0 : p.bg;
  if (p.bold) fg |= 8;  // bold shows bright, as on the Linux console
  if (p.reverse) {
    const int was_fg = fg;
    fg = bg;
    bg = was_fg & 7;
  }
  return static_cast<unsigned char>(fg | bg << 4 | (p.blink ? 0x80 : 0));
}

// One SGR parameter with its ':' sub-parameters; an empty one counts as 0.
struct sgr_parameter {
  int head = 0;
  colour_numbers subs;
};

// The parameter at params[at], read up to its ';' and past it; one at a time,
// so that a sequence of millions of them takes no memory of its own.
sgr_parameter next_parameter(std::string_view params, std::size_t& at) {
  sgr_parameter p;
  int value = 0;
  bool in_head = true;
  for (; at < params.size() && params[at] != ';'; ++at) {
    const char c = params[at];
    if (c == ':') {
      if (in_head)
        p.head = value;
      else
        p.subs.add(value);
      in_head = false;
      value = 0;
    } else if (c >= '0' && c <= '9' && value < 100000) {
      value = value * 10 + (c - '0');
    }
  }
  if (in_head)
    p.head = value;
  else
    p.subs.add(value);
  ++at;  // past the ';', or past the end for the last
  return p;
}

void apply_sgr(pen& p, std::string_view params) {
  std::optional<sgr_parameter> ahead;  // read to see whether it belongs to a colour
  std::size_t at = 0;
  auto next = [&] {
    if (ahead) {
      const sgr_parameter q = *ahead;
      ahead.reset();
      return q;
    }
    return next_parameter(params, at);
  };
  auto left = [&] { return ahead.has_value() || at <= params.size(); };
  while (left()) {
    const sgr_parameter g = next();
    const int n = g.head;
    if (n == 38 || n == 48 || n == 58) {  // 58, the underline colour, is read and ignored
      colour_numbers numbers = g.subs;
      if (numbers.size == 0 && left()) {  // the ';' form: the colour's numbers are the next ones
        ahead = next();
        const std::size_t take = ahead->head == 5 ? 2 : ahead->head == 2 ? 4 : 0;
        for (std::size_t k = 1; k <= take && left(); ++k)
          numbers.add(next().head);
      }
      const int colour = extended_colour(numbers, n == 38 ? 16 : 8);
      if (colour >= 0 && n != 58) (n == 38 ? p.fg : p.bg) = colour;
    } else if (n == 0) {
      p = pen{};
    } else if (n == 1) {
      p.bold = true;
    } else if (n == 5 || n == 6) {
      p.blink = true;
    } else if (n == 7) {
      p.reverse = true;
    } else if (n == 22) {
      p.bold = false;
    } else if (n == 25) {
      p.blink = false;
    } else if (n == 27) {
      p.reverse = false;
    } else if (n >= 30 && n <= 37) {
      p.fg = swap_red_blue(n - 30);
    } else if (n == 39) {
      p.fg = -1;
    } else if (n >= 40 && n <= 47) {
      p.bg = swap_red_blue(n - 40);
    } else if (n == 49) {
      p.bg = -1;
    } else if (n >= 90 && n <= 97) {
      p.fg = 8 | swap_red_blue(n - 90);
    } else if (n >= 100 && n <= 107) {
      p.bg = swap_red_blue(n - 100);  // the PC has no bright backgrounds
    }
  }
}

// Skips the escape sequence at text[i], applying it to the pen when it is an SGR.
std::size_t skip_escape(std::string_view text, std::size_t i, pen& p) {
  const std::size_t n = text.size();
  if (++i >= n) return n;
  const char kind = text[i++];
  if (kind == '[') {
    const std::size_t params = i;
    while (i < n && text[i] >= 0x30 && text[i] <= 0x3F)
      ++i;
    const std::size_t params_end = i;
    while (i < n && text[i] >= 0x20 && text[i] <= 0x2F)
      ++i;
    if (i < n && text[i] == 'm' && i == params_end)
      apply_sgr(p, text.substr(params, params_end - params));
    return i < n ? i + 1 : n;
  }
  if (kind == ']') {  // a string such as a hyperlink, up to BEL or ESC backslash
    while (i < n && text[i] != '\a' && !(text[i] == '\x1b' && i + 1 < n && text[i + 1] == '\\'))
      ++i;
    return i >= n ? n : text[i] == '\a' ? i + 1 : i + 2;
  }
  while (kind >= 0x20 && kind <= 0x2F && i < n && text[i] >= 0x20 && text[i] <= 0x2F)
    ++i;
  return kind >= 0x20 && kind <= 0x2F && i < n ? i + 1 : i;
}

// The glyph of a character of the DEC line-drawing set, which tmux marks in
// its captures with SO and SI; other characters stay as they are.
char32_t line_drawing(char32_t c) {
  static constexpr char keys[] = "+,-.0`afghijklmnopqrstuvwxyz{|}~";
  static constexpr char32_t glyphs[] = {
      0x2192, 0x2190, 0x2191, 0x2193, 0x25AE, 0x25C6, 0x2592, 0x00B0, 0x00B1, 0x2591, 0x240B,
      0x2518, 0x2510, 0x250C, 0x2514, 0x253C, 0x23BA, 0x23BB, 0x2500, 0x23BC, 0x23BD, 0x251C,
      0x2524, 0x2534, 0x252C, 0x2502, 0x2264, 0x2265, 0x03C0, 0x2260, 0x00A3, 0x00B7};
  static_assert(sizeof keys - 1 == std::size(glyphs));
  for (std::size_t i = 0; i < std::size(glyphs); ++i)
    if (c == static_cast<unsigned char>(keys[i])) return glyphs[i];
  return c;
}

// Columns that tmux gives a character; it measures with the C library's tables
// in a UTF-8 locale, so the same tables are asked here.
int cell_width(char32_t c) {
  if (c < 0x7F) return 1;
  static const locale_t utf8 = ::newlocale(LC_CTYPE_MASK, "C.UTF-8", locale_t{});
  if (!utf8) return 1;
  const locale_t was = ::uselocale(utf8);
  const int width = ::wcwidth(static_cast<wchar_t>(c));
  ::uselocale(was);
  return width < 0 ? 1 : width;
}

}  // namespace

captured_cells parse_sgr_capture(std::string_view text, int columns, int rows) {
  captured_cells out{blank_screen(columns, rows, ' ', 0x07),
                     std::vector<bool>(static_cast<std::size_t>(columns) * rows, true),
                     std::vector<bool>(static_cast<std::size_t>(rows), false)};
  pen p;
  bool drawing = false;  // between SO and SI: the line-drawing set
  int x = 0, y = 0;
  const auto wrap = [&] {
    out.wraps[y] = true;
    x = 0;
    ++y;
  };
  for (std::size_t i = 0; i < text.size() && y < rows;) {
    const unsigned char byte = static_cast<unsigned char>(text[i]);
    if (byte == '\n' || (byte == '\r' && i + 1 < text.size() && text[i + 1] == '\n')) {
      x = 0;
      ++y;
      i += byte == '\r' ? 2 : 1;
      continue;
    }
    if (byte == '\r') {
      wrap();
      ++i;
      continue;
    }
    if (byte == 0x1B) {
      i = skip_escape(text, i, p);
      continue;
    }
    if (byte < 0x20) {  // SO and SI switch sets; no other control is a cell
      if (byte == 0x0E || byte == 0x0F) drawing = byte == 0x0E;
      ++i;
      continue;
    }
    char32_t c = next_utf8(text, i);
    if (drawing) c = line_drawing(c);
    const int width = cell_width(c);
    if (width == 0) continue;
    // A character that the row has no room for begins the next one, as the
    // terminal wrapped it; a wide one leaves the row's last cell empty.
    if (x + width > columns && x > 0) wrap();
    if (y >= rows) break;
    const unsigned char code = cp437_code(c);
    const unsigned char attribute = pen_attribute(p);
    for (int k = width; k > 0 && x < columns; --k, ++x) {
      const std::size_t cell = out.cells.index(x, y);
      out.cells.cells[cell] = code;
      out.cells.cells[cell + 1] = attribute;
      out.default_background[cell / 2] = p.bg < 0 && !p.reverse;
    }
  }
  return out;
}

int rows_to_read(int columns, int rows, int shown_rows, std::size_t text_size) {
  const std::size_t wrapped = text_size / static_cast<std::size_t>(std::max(columns, 1)) + 1;
  return static_cast<int>(std::min<std::size_t>(
      static_cast<std::size_t>(rows), static_cast<std::size_t>(std::max(shown_rows, 0)) + wrapped));
}

}  // namespace nebhelp
