#include "hosts/tmux.h"

#include <algorithm>
#include <cstdlib>
#include <string>
#include <string_view>

#include "hosts/handover.h"
#include "hosts/sgr_capture.h"
#include "hosts/tmux_pane.h"
#include "hosts/window.h"
#include "system/clock.h"
#include "system/files.h"

namespace nebhelp {

namespace {

// The start screen from the pane's view and its lines.
terminal_start start_of_pane(const pane_view& view, const std::optional<std::string>& text,
                             int columns, int rows,
                             const std::optional<prompt_lookup>& at_prompt = std::nullopt) {
  if (!text) return unknown_start(columns, rows);
  captured_cells pane = parse_sgr_capture(
      *text, view.columns, rows_to_read(view.columns, view.rows, rows, text->size()));
  pane.cells.cursor_x = view.cursor_x;
  pane.cells.cursor_y = view.cursor_y;
  if (at_prompt && view.shell_row < view.rows) pane.shell_row = view.shell_row;
  return read_back_start(pane, columns, rows, at_prompt);
}

// The lines of the pane that the view shows: in copy mode, those scrolled back to.
std::optional<std::string> pane_lines(const command_runner& run, const pane_view& view) {
  std::vector<std::string> argv{"tmux", "capture-pane", "-p", "-e", "-J", "-t", view.id};
  if (view.scroll_position > 0) {
    const int top = -view.scroll_position;
    argv.insert(argv.end(), {"-S", std::to_string(top), "-E", std::to_string(top + view.rows - 1)});
  }
  return run(argv);
}

}  // namespace

terminal_start read_tmux_start(const command_runner& run, int columns, int rows) {
  // Without a target, tmux answers for the pane we run in, or, from a popup,
  // for the active pane of the session's current window: the one under it.
  // One question serves the usual case: the pane's view, then its visible
  // lines, with those that wrap at the pane's edge joined.
  const auto answer =
      run({"tmux", "display-message", "-p", pane_format, ";", "capture-pane", "-p", "-e", "-J"});
  const std::size_t view_end = answer ? answer->find('\n') : std::string::npos;
  const auto view = view_end != std::string::npos
                        ? parse_pane_view(std::string_view(*answer).substr(0, view_end + 1))
                        : std::nullopt;
  if (!view) return unknown_start(columns, rows);
  // Copy mode shows lines scrolled back, which the first answer does not hold.
  const auto text =
      view->scroll_position > 0 ? pane_lines(run, *view) : answer->substr(view_end + 1);
  return start_of_pane(*view, text, columns, rows);
}

std::optional<std::string> read_capture(const std::string& path) {
  const std::size_t slash = path.rfind('/');
  if (path.empty() || path[0] != '/' || slash == std::string::npos) return std::nullopt;
  const std::string name = path.substr(slash + 1);
  constexpr std::string_view prefix = "nebhelp-";
  const std::string_view number =
      std::string_view(name).substr(std::min(name.size(), prefix.size()));
  if (!name.starts_with(prefix) || number.empty() || number.size() > 11 ||
      number.find_first_not_of("0123456789") != std::string_view::npos)
    return std::nullopt;
  return read_private_file(slash == 0 ? "/" : path.substr(0, slash), name, saved_pane_limit);
}

terminal_start read_pane_start(const std::string& view, const std::optional<std::string>& saved,
                               const command_runner& run, int columns, int rows,
                               const std::optional<prompt_lookup>& at_prompt) {
  const auto pane = parse_pane_view(view + "\n");
  if (!pane) return unknown_start(columns, rows);
  return start_of_pane(*pane, saved ? saved : pane_lines(run, *pane), columns, rows, at_prompt);
}

std::unique_ptr<host> open_tmux_host(const std::optional<prompt_lookup>& at_prompt) {
  // The bindings name the pane in the popup's environment, and the file they
  // saved its lines in where a private place was found for it.
  const char* view = std::getenv("NEBHELP_PANE");
  const char* capture = std::getenv("NEBHELP_CAPTURE");
  std::optional<std::string> saved = view && capture ? read_capture(capture) : std::nullopt;
  return open_terminal_host([view = std::string(view ? view : ""), saved = std::move(saved),
                             at_prompt](int columns, int rows) {
    const command_runner run = runner_until(monotonic_ms() + tmux_timeout_ms);
    // Typed in a pane, nebhelp asks tmux about the pane it runs in.
    if (view.empty()) return read_tmux_start(run, columns, rows);
    return read_pane_start(view, saved, run, columns, rows, at_prompt);
  });
}

std::jthread show_tmux_message(std::string message) {
  return std::jthread([message = std::move(message)] {
    run_process({.argv = {"tmux", "display-message", message},
                 .deadline_ms = monotonic_ms() + tmux_timeout_ms});
  });
}

}  // namespace nebhelp
