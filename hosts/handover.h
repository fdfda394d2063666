// Reading what a multiplexer or a terminal hands over about a window: its
// commands run within a deadline, the numbers and fixed words of its
// reports, the cursor it counts from 1, and the window's text, which it
// writes into a pipe of ours.
#pragma once

#include <cstddef>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "system/process.h"

namespace nebhelp {

// Runs each command asked of it by the deadline (on monotonic_ms()), all of
// them together: its output when it succeeded, none otherwise.
command_runner runner_until(long long deadline_ms);

// The most columns or rows that a host's report of a window is believed.
inline constexpr int largest_window_side = 10000;

// Reads a number of 0 to max at text's start and moves past it.
bool consume_number(std::string_view& text, int max, int& value);

// Moves past `word` at text's start; false when it is not there.
bool consume(std::string_view& text, std::string_view word);

// The 0-based cursor of a window of columns x rows from the x and y (counted
// from 1) that it reports; false for a window without cells or a cursor off
// it. Once output has filled a row, the cursor is counted one past the last
// column until the next character wraps; it is shown in the last column.
bool reported_cursor(int x, int y, int columns, int rows, int& cursor_x, int& cursor_y);

// All that comes on fd up to its end; none when it is more than limit bytes,
// a read fails, or the end has not come by the deadline (on monotonic_ms()).
// first_bytes, when given, is called once the first bytes have come.
std::optional<std::string> read_to_end(int fd, std::size_t limit, long long deadline_ms,
                                       const std::function<void()>& first_bytes = {});

}  // namespace nebhelp
