#include "hosts/vcsa.h"

namespace nebhelp {

std::optional<screen> parse_vcsa(std::string_view bytes, std::string& error) {
  if (bytes.size() < 4) {
    error = std::to_string(bytes.size()) + " bytes, too short for the 4-byte header";
    return std::nullopt;
  }
  const auto at = [&](std::size_t i) { return static_cast<unsigned char>(bytes[i]); };
  screen s;
  s.rows = at(0);
  s.columns = at(1);
  s.cursor_x = at(2);
  s.cursor_y = at(3);
  const std::size_t expected = 4 + 2 * static_cast<std::size_t>(s.rows) * s.columns;
  const std::string size = std::to_string(s.columns) + "x" + std::to_string(s.rows);
  if (s.rows == 0 || s.columns == 0) {
    error = "the header gives an empty " + size + " screen";
    return std::nullopt;
  }
  if (bytes.size() != expected) {
    error = std::to_string(bytes.size()) + " bytes, expected " + std::to_string(expected) +
            " for " + size;
    return std::nullopt;
  }
  if (s.cursor_x >= s.columns || s.cursor_y >= s.rows) {
    error = "cursor " + std::to_string(s.cursor_x) + "," + std::to_string(s.cursor_y) +
            " (from 0) lies outside the " + size + " screen";
    return std::nullopt;
  }
  s.cells.assign(bytes.begin() + 4, bytes.end());
  return s;
}

std::string format_vcsa(const screen& s) {
  std::string out;
  out += static_cast<char>(s.rows);
  out += static_cast<char>(s.columns);
  out += static_cast<char>(s.cursor_x);
  out += static_cast<char>(s.cursor_y);
  out.append(s.cells.begin(), s.cells.end());
  return out;
}

}  // namespace nebhelp
