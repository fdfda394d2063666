#include "hosts/tmux.h"

#include <cstdlib>
#include <string>

#include "hosts/tmux_capture.h"
#include "hosts/window.h"
#include "lookup/topic.h"
#include "system/clock.h"
#include "system/files.h"

namespace nebhelp {

namespace {

// The start screen from the pane's view and its lines.
terminal_start start_of_pane(const pane_view& view, const std::optional<std::string>& text,
                             int columns, int rows) {
  // The cursor's row must be on our terminal, which the help is drawn on.
  if (!text || view.cursor_y >= rows) return unknown_start(columns, rows);
  captured_cells pane = parse_capture(*text, view.columns, view.rows);
  pane.cells.cursor_x = view.cursor_x;
  pane.cells.cursor_y = view.cursor_y;
  // The pane, of any width, as the 80-column screen that the help reads.
  terminal_start start{part_of(pane.cells, window_left(pane.cells), topic_row_columns, rows, 0x07),
                       render_style{}};
  const std::size_t under = pane.cells.index(view.cursor_x, view.cursor_y);
  if (pane.default_background[under / 2])
    start.style.default_background = (pane.cells.cells[under + 1] >> 4) & 7;
  return start;
}

// The directory of tmux's socket, from TMUX ("SOCKET,PID,SESSION").
std::optional<std::string> socket_directory(std::string_view tmux) {
  for (int field = 0; field < 2; ++field) {
    const std::size_t comma = tmux.rfind(',');
    if (comma == std::string_view::npos) return std::nullopt;
    tmux = tmux.substr(0, comma);
  }
  const std::size_t slash = tmux.rfind('/');
  if (slash == std::string_view::npos || slash == 0) return std::nullopt;
  return std::string(tmux.substr(0, slash));
}

}  // namespace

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
  return start_of_pane(*view, text, columns, rows);
}

terminal_start read_saved_start(const saved_pane& saved, int columns, int rows) {
  const auto view = parse_pane_view(saved.view + "\n");
  const auto directory = socket_directory(saved.tmux);
  const bool client_ok = !saved.client.empty() && saved.client.size() < 12 &&
                         saved.client.find_first_not_of("0123456789") == std::string::npos;
  if (!directory || !client_ok) return unknown_start(columns, rows);
  // Taken even when the view is nonsense, so no capture is left behind.
  const auto text = take_private_file(*directory, "nebhelp-" + saved.client, saved_pane_limit);
  if (!view) return unknown_start(columns, rows);
  return start_of_pane(*view, text, columns, rows);
}

std::unique_ptr<host> open_tmux_host() {
  return open_terminal_host([](int columns, int rows) {
    const long long deadline = monotonic_ms() + tmux_timeout_ms;
    const command_runner run = [deadline](const std::vector<std::string>& argv) {
      process_result done = run_process({.argv = argv, .deadline_ms = deadline});
      return succeeded(done) ? std::optional(std::move(done.output)) : std::nullopt;
    };
    // The bindings capture the pane inside the tmux server and say so in
    // the popup's environment; typed in a pane, nebhelp asks tmux itself.
    const char* view = std::getenv("NEBHELP_PANE");
    const char* client = std::getenv("NEBHELP_CLIENT");
    const char* tmux = std::getenv("TMUX");
    if (view && client && tmux) return read_saved_start({view, client, tmux}, columns, rows);
    return read_tmux_start(run, columns, rows);
  });
}

void report_missing_help_dir() {
  // tmux puts the option's value in the message itself, as text.
  run_process({.argv = {"tmux", "display-message",
                        "nebhelp: no help set (NEBHELP.IDX) in @nebhelp-dir #{@nebhelp-dir}"},
               .deadline_ms = monotonic_ms() + tmux_timeout_ms});
}

}  // namespace nebhelp
