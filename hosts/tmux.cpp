#include "hosts/tmux.h"

#include <string>

#include "hosts/tmux_capture.h"
#include "hosts/window.h"
#include "lookup/topic.h"
#include "system/clock.h"

namespace nebhelp {

terminal_start read_tmux_start(const command_runner& run, int columns, int rows) {
  // Without a target, tmux answers for the pane we run in, or, from a popup,
  // for the active pane of the session's current window: the one under it.
  // One question serves the usual case: the pane's view, then its visible lines.
  const auto answer =
      run({"tmux", "display-message", "-p", pane_format, ";", "capture-pane", "-p", "-e", "-N"});
  const std::size_t view_end = answer ? answer->find('\n') : std::string::npos;
  const auto view = view_end != std::string::npos
                        ? parse_pane_view(std::string_view(*answer).substr(0, view_end + 1))
                        : std::nullopt;
  if (!view) return unknown_start(columns, rows);
  std::optional<std::string> text = answer->substr(view_end + 1);
  if (view->scroll_position > 0) {  // copy mode shows lines scrolled back
    const int top = -view->scroll_position;
    text = run({"tmux", "capture-pane", "-p", "-e", "-N", "-t", view->id, "-S", std::to_string(top),
                "-E", std::to_string(top + view->rows - 1)});
  }
  // The cursor's row must be on our terminal, which the help is drawn on.
  if (!text || view->cursor_y >= rows) return unknown_start(columns, rows);
  captured_cells pane = parse_capture(*text, view->columns, view->rows);
  pane.cells.cursor_x = view->cursor_x;
  pane.cells.cursor_y = view->cursor_y;
  // The pane, of any width, as the 80-column screen that the help reads.
  terminal_start start{part_of(pane.cells, window_left(pane.cells), topic_row_columns, rows, 0x07),
                       render_style{}};
  const std::size_t under = pane.cells.index(view->cursor_x, view->cursor_y);
  if (pane.default_background[under / 2])
    start.style.default_background = (pane.cells.cells[under + 1] >> 4) & 7;
  return start;
}

std::unique_ptr<host> open_tmux_host() {
  return open_terminal_host([](int columns, int rows) {
    const long long deadline = monotonic_ms() + tmux_timeout_ms;
    const command_runner run = [deadline](const std::vector<std::string>& argv) {
      process_result done = run_process({.argv = argv, .deadline_ms = deadline});
      return succeeded(done) ? std::optional(std::move(done.output)) : std::nullopt;
    };
    return read_tmux_start(run, columns, rows);
  });
}

}  // namespace nebhelp
