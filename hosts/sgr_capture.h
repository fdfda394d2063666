// A screen captured as text with SGR escapes, read as PC cells: what tmux's
// capture-pane -e -J gives for a pane, and what kitty's launch
// --stdin-source=@screen --stdin-add-formatting gives for a window.
#pragma once

#include <cstddef>
#include <string_view>

#include "hosts/window.h"

namespace nebhelp {

// Lines of text with SGR escapes on a screen of the given size: colours to
// the nearest of the PC's 16, wide characters in two cells, characters that
// the PC set lacks as cp437_unknown. A line longer than the screen is wide
// goes on in the next row, which it wraps into (tmux's capture-pane -J joins
// wrapped rows); so does one where a carriage return stands alone (kitty's
// mark of a wrap; its lines end in a carriage return and a line feed).
// Missing cells are blanks in the defaults.
captured_cells parse_sgr_capture(std::string_view text, int columns, int rows);

// The rows of a window of columns x rows that parse_sgr_capture need read for
// the start screen of a terminal of shown_rows rows from text_size bytes:
// those shown, and those that the cursor's line can wrap into. A report of
// a huge window then costs no more than the text that fills it.
int rows_to_read(int columns, int rows, int shown_rows, std::size_t text_size);

}  // namespace nebhelp
