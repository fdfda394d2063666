/*
 * Converts between the bytes of a console screen and a screen, and on the way in checks the size,
 * length and cursor before any cell is copied. The overload without a size takes it from the
 * header and hands over to the other, which does the checks and reports the first that fails.
 * format_vcsa goes the opposite way and checks nothing.
 */
#include "hosts/vcsa.h"

#include <algorithm>

namespace nebhelp {
namespace {

int capped(int n) {
  return std::min(n, vcsa_header_cap);
}

// A cursor byte is the cursor's place unless it is the cap on a screen with
// places beyond it.
bool tells(unsigned char byte, int limit) {
  // With a limit of 256 the places are 0 to 255, so a byte of 255 is still exact; with 257, places
  // 255 and 256 both give 255.
  return byte < vcsa_header_cap || limit <= vcsa_header_cap + 1;
}

}  // namespace

std::optional<screen> parse_vcsa(std::string_view bytes, const std::string& file,
                                 diagnostics& problems) {
  const auto byte = [&](std::size_t i) {
    // A missing byte reads as 0, so that input without a full header reaches the length check of
    // the other overload instead of being read past its end.
    return i < bytes.size() ? static_cast<unsigned char>(bytes[i]) : 0;
  };
  return parse_vcsa(bytes, byte(1), byte(0), file, problems);
}

std::optional<screen> parse_vcsa(std::string_view bytes, int columns, int rows,
                                 const std::string& file, diagnostics& problems) {
  const auto fail = [&](std::string why) -> std::optional<screen> {
    problems.push_back({file, 0, std::move(why), false});
    return std::nullopt;
  };
  if (bytes.size() < 4)
    return fail(std::to_string(bytes.size()) + " bytes, too short for the 4-byte header");
  const auto at = [&](std::size_t i) { return static_cast<unsigned char>(bytes[i]); };
  const std::string size = std::to_string(columns) + "x" + std::to_string(rows);
  if (rows <= 0 || columns <= 0) return fail("the screen is an empty " + size);
  if (at(0) != capped(rows) || at(1) != capped(columns))
    return fail("the header gives " + std::to_string(at(1)) + "x" + std::to_string(at(0)) +
                ", not the " + size + " screen");
  // The cast makes the whole product a size_t, which a large screen could overflow as an int.
  // 80x25 gives 4 + 2 * 25 * 80 = 4004 bytes.
  const std::size_t expected = 4 + 2 * static_cast<std::size_t>(rows) * columns;
  if (bytes.size() != expected)
    return fail(std::to_string(bytes.size()) + " bytes, expected " + std::to_string(expected) +
                " for " + size);
  screen s;
  s.columns = columns;
  s.rows = rows;
  s.cursor_x = at(2);
  s.cursor_y = at(3);
  const std::string cursor =
      "cursor " + std::to_string(s.cursor_x) + "," + std::to_string(s.cursor_y) + " (from 0)";
  if (s.cursor_x >= columns || s.cursor_y >= rows)
    return fail(cursor + " lies outside the " + size + " screen");
  if (!tells(at(2), columns) || !tells(at(3), rows))
    return fail(cursor + " is where the header stops counting on the " + size +
                " screen: the cursor may lie further");
  s.cells.assign(bytes.begin() + 4, bytes.end());
  return s;
}

std::string format_vcsa(const screen& s) {
  std::string out;
  out += static_cast<char>(capped(s.rows));
  out += static_cast<char>(capped(s.columns));
  out += static_cast<char>(capped(s.cursor_x));
  out += static_cast<char>(capped(s.cursor_y));
  out.append(s.cells.begin(), s.cells.end());
  return out;
}

}  // namespace nebhelp
