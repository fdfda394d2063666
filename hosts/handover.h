// Reading what a multiplexer or a terminal hands over about a window: the
// numbers and fixed words of its reports, and the cursor it counts from 1.
#pragma once

#include <string_view>

namespace nebhelp {

// Reads a number of 0 to max at text's start and moves past it.
bool take_number(std::string_view& text, int max, int& value);

// Moves past `word` at text's start; false when it is not there.
bool take(std::string_view& text, std::string_view word);

// The 0-based cursor of a window of columns x rows from the x and y (counted
// from 1) that it reports; false for a window without cells or a cursor off
// it. Once output has filled a row, the cursor is counted one past the last
// column until the next character wraps; it is shown in the last column.
bool reported_cursor(int x, int y, int columns, int rows, int& cursor_x, int& cursor_y);

}  // namespace nebhelp
