/*
 * Turns a font's Unicode map into two 256-entry tables, then passes a screen's characters through
 * one on the way to the console and through the other on the way back. The tables need not be
 * inverses: PC codes that fall back to the same glyph share its position, which reads back as a
 * single code.
 */
#include "hosts/console_font.h"

#include <algorithm>
#include <unordered_map>
#include <utility>

#include "services/cp437.h"

namespace nebhelp {
namespace {

// What a glyph that the font lacks is shown as, tried in turn: the nearest
// glyph that fonts of other orders tend to have, then ASCII.
constexpr std::pair<char32_t, char32_t> similar[] = {
    {U'═', U'─'}, {U'║', U'│'}, {U'╒', U'┌'}, {U'╓', U'┌'}, {U'╔', U'┌'},      {U'╕', U'┐'},
    {U'╖', U'┐'}, {U'╗', U'┐'}, {U'╘', U'└'}, {U'╙', U'└'}, {U'╚', U'└'},      {U'╛', U'┘'},
    {U'╜', U'┘'}, {U'╝', U'┘'}, {U'╞', U'├'}, {U'╟', U'├'}, {U'╠', U'├'},      {U'╡', U'┤'},
    {U'╢', U'┤'}, {U'╣', U'┤'}, {U'╤', U'┬'}, {U'╥', U'┬'}, {U'╦', U'┬'},      {U'╧', U'┴'},
    {U'╨', U'┴'}, {U'╩', U'┴'}, {U'╪', U'┼'}, {U'╫', U'┼'}, {U'╬', U'┼'},      {U'─', U'-'},
    {U'│', U'|'}, {U'┌', U'+'}, {U'┐', U'+'}, {U'└', U'+'}, {U'┘', U'+'},      {U'├', U'+'},
    {U'┤', U'+'}, {U'┬', U'+'}, {U'┴', U'+'}, {U'┼', U'+'}, {U'▓', U'▒'},      {U'▒', U'░'},
    {U'░', U'#'}, {U'▀', U'█'}, {U'▄', U'█'}, {U'▌', U'█'}, {U'▐', U'█'},      {U'█', U'#'},
    {U'►', U'>'}, {U'◄', U'<'}, {U'▲', U'^'}, {U'▼', U'v'}, {U'→', U'>'},      {U'←', U'<'},
    {U'↑', U'^'}, {U'↓', U'v'}, {U'∙', U'·'}, {U'·', U'.'}, {U'\u00A0', U' '},
};

// The next glyph to try for c; 0 after '?', the last resort.
char32_t stand_in(char32_t c) {
  // The rows must never lead back to an earlier glyph, or the search in make_font_map might not
  // end: ╬ gives ┼, then +, then ?, then 0.
  const auto* it = std::find_if(std::begin(similar), std::end(similar),
                                [c](const auto& s) { return s.first == c; });
  if (it != std::end(similar)) return it->second;
  return c == U'?' ? 0 : U'?';
}

// Whether c is the glyph of a PC code.
bool has_pc_code(char32_t c) {
  // Converting there and back tells a real code from the cp437_unknown given for a character
  // outside the set.
  return c < 0x80 || cp437_glyph(cp437_code(c)) == c;
}

}  // namespace

font_map make_font_map(std::span<const font_pair> pairs) {
  font_map font;
  // These identity entries remain for a code when the font lacks its whole chain, ? included.
  for (int i = 0; i < 256; ++i)
    font.position_of[i] = font.code_of[i] = static_cast<unsigned char>(i);
  if (pairs.empty()) return font;

  std::unordered_map<char32_t, unsigned char> position;  // the first for each character
  std::array<bool, 256> read{};
  // A position that no usable pair names must read as unknown, not as its own number.
  font.code_of.fill(cp437_unknown);
  for (const font_pair& p : pairs) {
    if (p.position < 0 || p.position > 255) continue;
    const auto at = static_cast<unsigned char>(p.position);
    position.emplace(p.unicode, at);
    // A character without a PC code leaves the position open, so a later pair can still name it.
    if (!read[at] && has_pc_code(p.unicode)) {
      font.code_of[at] = cp437_code(p.unicode);
      read[at] = true;
    }
  }
  for (int code = 0; code < 256; ++code) {
    for (char32_t c = cp437_glyph(static_cast<unsigned char>(code)); c != 0; c = stand_in(c)) {
      if (const auto found = position.find(c); found != position.end()) {
        font.position_of[code] = found->second;
        break;
      }
    }
  }
  return font;
}

screen to_font_positions(screen s, const font_map& font) {
  // Characters sit in the even bytes; the odd bytes pass through unchanged.
  for (std::size_t i = 0; i < s.cells.size(); i += 2)
    s.cells[i] = font.position_of[s.cells[i]];
  return s;
}

screen to_pc_codes(screen s, const font_map& font) {
  for (std::size_t i = 0; i < s.cells.size(); i += 2)
    s.cells[i] = font.code_of[s.cells[i]];
  return s;
}

}  // namespace nebhelp
