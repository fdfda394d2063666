// What tmux tells about a pane, parsed: its size and the cursor the user sees
// (from display-message), and its cells (from capture-pane -e -J) as PC cells.
// kitty hands its screen over as the same kind of text.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "hosts/window.h"

namespace nebhelp {

// The display-message format whose answer parse_pane_view reads.
inline constexpr char pane_format[] =
    "#{pane_id},#{pane_width},#{pane_height},#{cursor_x},#{cursor_y},#{pane_in_mode},"
    "#{copy_cursor_x},#{copy_cursor_y},#{scroll_position}";

struct pane_view {
  std::string id;  // "%N"
  int columns = 0;
  int rows = 0;
  int cursor_x = 0;  // the copy-mode cursor when the pane is in copy mode
  int cursor_y = 0;
  int scroll_position = 0;  // lines scrolled back in copy mode
  int shell_row = 0;        // the pane's own cursor's row in the view, which copy mode moves down
};

// The answer to pane_format; none when it is anything but one well-formed line.
std::optional<pane_view> parse_pane_view(std::string_view answer);

// Lines of text with SGR escapes on a screen of the given size: colours to
// the nearest of the PC's 16, wide characters in two cells, characters that
// the PC set lacks as cp437_unknown. A line longer than the screen is wide
// goes on in the next row, which it wraps into (tmux's capture-pane -J joins
// wrapped rows); so does one where a carriage return stands alone (kitty's
// mark of a wrap; its lines end in a carriage return and a line feed).
// Missing cells are blanks in the defaults.
captured_cells parse_capture(std::string_view text, int columns, int rows);

// The rows of a window of columns x rows that parse_capture need read for
// the start screen of a terminal of shown_rows rows from text_size bytes:
// those shown, and those that the cursor's line can wrap into. A report of
// a huge window then costs no more than the text that fills it.
int rows_to_read(int columns, int rows, int shown_rows, std::size_t text_size);

}  // namespace nebhelp
