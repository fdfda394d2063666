// The kitty host: kitty's launch --stdin-source=@screen starts nebhelp in an
// overlay over the window, with the window's screen on standard input and
// its cursor in KITTY_PIPE_DATA; output and keys go through the overlay.
#pragma once

#include <memory>
#include <optional>
#include <string_view>

#include "hosts/command_help.h"
#include "hosts/terminal.h"

namespace nebhelp {

// KITTY_PIPE_DATA, "scrolled_by:cursor_x,cursor_y:lines,columns", the cursor
// counted from 1; the cursor here from 0.
struct kitty_view {
  int scrolled_by = 0;
  int cursor_x = 0;
  int cursor_y = 0;
  int rows = 0;
  int columns = 0;
};

// None when it is anything but that.
std::optional<kitty_view> parse_pipe_data(std::string_view text);

// The largest screen read from standard input.
inline constexpr std::size_t kitty_screen_limit = 16 << 20;

// How long the screen may take to arrive before it counts as unknown.
inline constexpr int kitty_timeout_ms = 500;

// The start screen of a terminal of the given size from the screen kitty
// gave (with or without its formatting and its marks of wrapped lines).
// at_prompt, where the window's program is a shell at its prompt: how its
// command line, which the cursor is on unless the window is scrolled back,
// is read.
terminal_start read_kitty_start(std::string_view text, const kitty_view& view, int columns,
                                int rows,
                                const std::optional<prompt_lookup>& at_prompt = std::nullopt);

// Whether kitty started us so: KITTY_PIPE_DATA is set and standard input is
// no terminal.
bool started_by_kitty();

// Reads the screen from standard input, which then becomes the terminal,
// where the keys are; none without a terminal, or when its keys cannot be
// read in raw mode. at_prompt as for read_kitty_start.
std::unique_ptr<host> open_kitty_host(const std::optional<prompt_lookup>& at_prompt);

}  // namespace nebhelp
