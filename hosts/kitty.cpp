/*
 * Builds the start screen from what kitty hands over: size and cursor from an environment
 * variable, text from standard input. The text must be read before the terminal replaces standard
 * input. If either part is missing, the start is unknown, but the host still opens.
 */
#include "hosts/kitty.h"

#include <fcntl.h>
#include <unistd.h>

#include <cstdlib>
#include <string>

#include "hosts/handover.h"
#include "hosts/sgr_capture.h"
#include "hosts/window.h"
#include "system/clock.h"

namespace nebhelp {
std::optional<kitty_view> parse_pipe_data(std::string_view text) {
  // Each consume takes its piece off the front of text, so the order of the calls is the format.
  // In "0:5,3:24,80" x comes before y but rows (24) before columns (80), and anything left over
  // gives none.
  kitty_view v;
  int x = 0, y = 0;
  if (!consume_number(text, 1 << 30, v.scrolled_by) || !consume(text, ":") ||
      !consume_number(text, largest_window_side + 1, x) || !consume(text, ",") ||
      !consume_number(text, largest_window_side, y) || !consume(text, ":") ||
      !consume_number(text, largest_window_side, v.rows) || !consume(text, ",") ||
      !consume_number(text, largest_window_side, v.columns) || !text.empty() ||
      !reported_cursor(x, y, v.columns, v.rows, v.cursor_x, v.cursor_y))
    return std::nullopt;
  return v;
}

terminal_start read_kitty_start(std::string_view text, const kitty_view& view, int columns,
                                int rows, const std::optional<prompt_lookup>& at_prompt) {
  captured_cells cells = parse_sgr_capture(
      text, view.columns, rows_to_read(view.columns, view.rows, rows, text.size()));
  cells.cells.cursor_x = view.cursor_x;
  cells.cells.cursor_y = view.cursor_y;
  // When the window is scrolled back, the cursor's row does not mark the command line, so
  // shell_row is left as parsed.
  if (at_prompt && view.scrolled_by == 0) cells.shell_row = view.cursor_y;
  return read_back_start(cells, columns, rows, at_prompt);
}

bool started_by_kitty() {
  return std::getenv("KITTY_PIPE_DATA") && !::isatty(STDIN_FILENO);
}

std::unique_ptr<host> open_kitty_host(const std::optional<prompt_lookup>& at_prompt) {
  const char* data = std::getenv("KITTY_PIPE_DATA");
  const auto view = data ? parse_pipe_data(data) : std::nullopt;
  // kitty writes the screen whole and then closes standard input.
  const auto text =
      read_to_end(STDIN_FILENO, kitty_screen_limit, monotonic_ms() + kitty_timeout_ms);
  // The keys are on the terminal, the overlay, not in what kitty gave us.
  const int tty = ::open("/dev/tty", O_RDWR | O_CLOEXEC | O_NOCTTY);
  // The piped screen is used up by now, so after a null return it cannot be read again.
  if (tty < 0) return nullptr;
  const bool moved = ::dup2(tty, STDIN_FILENO) == STDIN_FILENO;
  ::close(tty);
  if (!moved) return nullptr;
  // The lambda holds its own copies, independent of this function's locals.
  return open_terminal_host([view, text, at_prompt](int columns, int rows) {
    if (!view || !text) return unknown_start(columns, rows);
    return read_kitty_start(*text, *view, columns, rows, at_prompt);
  });
}

}  // namespace nebhelp
