// What the importers read off a line of text, one meaning each: a blank is
// a space or a tab; a blank line holds nothing else; a line's indent is the
// columns before its text, for a tab width given; its first word runs from
// its text to the next blank.
#pragma once

#include <cstddef>
#include <string_view>

namespace nebhelp {

// The tab stops of the lines that the importers write, and of groff's.
inline constexpr std::size_t entry_tab_width = 8;

inline bool blank_character(char c) {
  return c == ' ' || c == '\t';
}

// Empty, or blanks alone.
bool blank_line(std::string_view line);

// The columns before the first character that is not a blank, a tab going
// on to the next multiple of tab_width; of a line without tabs, the bytes.
std::size_t indent_of(std::string_view line, std::size_t tab_width);

// From the first character that is not a blank up to the next blank; empty
// for a blank line.
std::string_view first_word(std::string_view line);

// The text without the blanks at either end.
std::string_view trimmed(std::string_view text);

}  // namespace nebhelp
