// What tmux tells about a pane, parsed: its size and the cursor the user sees
// (from display-message). Its cells come as a capture that sgr_capture.h reads.
#pragma once

#include <optional>
#include <string>
#include <string_view>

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

}  // namespace nebhelp
