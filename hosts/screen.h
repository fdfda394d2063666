// The GNU screen host: the start screen is the window that the user was
// looking at, read through screen (its hardcopy and the cursor it tells);
// output and keys go through our own terminal, a window opened over it.
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "hosts/command_help.h"
#include "hosts/terminal.h"
#include "hosts/window.h"
#include "system/process.h"

namespace nebhelp {

// How long all questions to screen together may take before the screen
// counts as unknown; in copy mode longer, as screen holds each of the
// messages that tell the copy-mode cursor for msgminwait (1 s by default)
// before it goes on.
inline constexpr int screen_timeout_ms = 500;
inline constexpr int screen_copy_timeout_ms = 3000;

// What screen tells about a window.
struct screen_view {
  int window = 0;  // its number
  int columns = 0;
  int rows = 0;
  int cursor_x = 0;  // 0-based; the copy-mode cursor in copy mode
  int cursor_y = 0;
  int history = 0;  // the lines its scrollback holds at most
  // In copy mode, the view's first line, counted in the scrollback's lines
  // from its top as screen counts them (history is the window's first line);
  // -1 out of copy mode.
  int view_top = -1;
};

// screen -Q info's answer for window W, "(x,y)/(columns,rows)+history ...",
// counted from 1; none when it is anything else.
std::optional<screen_view> parse_screen_info(int window, std::string_view answer);

// The copy-mode cursor from the message of C-g in copy mode, "Column x Line
// y(+top)", x and y counted from 1 in the view; false, leaving the view,
// when the message is anything else.
bool parse_copy_message(std::string_view message, screen_view& view);

// The lines of a hardcopy from line `first` on as a screen of the view's
// size, cursor included. screen writes each cell as one byte, the low byte
// of its character, so Latin-1 reads as it is and other characters may come
// out as others (a line-drawing character as a control, which ends a word).
captured_cells parse_hardcopy(std::string_view text, const screen_view& view, int first);

// The start screen of a terminal of the given size from a window, as the
// bindings hand it over in NEBHELP_SCREEN: "W INFO", the window's number and
// the answer to info, then in copy mode " " and the message of C-g; or "W"
// alone, nebhelp typed in window W, which asks for info itself. screen
// writes the window's hardcopy into a pipe of ours, which it opens by its
// name under /proc, so nothing of the window is ever on disk. Unknown when
// screen fails, answers nonsense or is not done by the deadline. at_prompt,
// where the window's program is a shell at its prompt: how its command
// line, on the row of the window's own cursor, is read. held, where the key
// had screen write the hardcopy already: the text that it took, which
// spares asking screen for it, unless it holds no line.
terminal_start read_screen_start(const command_runner& run, std::string_view handoff,
                                 long long deadline_ms, int columns, int rows,
                                 const std::optional<prompt_lookup>& at_prompt = std::nullopt,
                                 const std::optional<std::string>& held = std::nullopt);

// The host of a window that the bindings opened (NEBHELP_SCREEN, and the
// key's pipe of its text in NEBHELP_SCREEN_TEXT, as take_screen_text reads
// it), or of
// the window nebhelp was typed in (WINDOW); none without a terminal, or
// when its keys cannot be read in raw mode. at_prompt as for read_screen_start.
std::unique_ptr<host> open_screen_host(const std::optional<prompt_lookup>& at_prompt);

}  // namespace nebhelp
