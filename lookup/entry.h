// Entry display: one entry of "NEBHELP.TXT", its title in yellow, a blank row,
// then its body in light cyan with a " <More>" pause after every 20 lines, or
// after fewer on a screen too short to show 20 without losing one unread.
#pragma once

#include <cstdint>

namespace nebhelp {

struct text_file;

inline constexpr const char* text_file_name = "NEBHELP.TXT";
inline constexpr int line_read_limit = 80;
inline constexpr int lines_per_page = 20;

// Shows the entry whose header's "#" is at entry_position - 1. Escape or
// Ctrl-C at a pause ends the display and is left for the next key read.
void show_entry(std::int32_t entry_position);

// The same from a text already open, which it leaves open; for none, the
// message that the text was not found.
void show_entry(text_file* text, std::int32_t entry_position);

}  // namespace nebhelp
