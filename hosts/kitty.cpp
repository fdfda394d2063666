#include "hosts/kitty.h"

#include <fcntl.h>
#include <poll.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <string>

#include "hosts/handover.h"
#include "hosts/tmux_capture.h"
#include "hosts/window.h"
#include "system/clock.h"

namespace nebhelp {
namespace {

// All of standard input, which kitty writes whole and then closes; none when
// it is larger than the limit, fails, or does not end by the deadline.
std::optional<std::string> read_input(long long deadline_ms) {
  std::string text;
  char buffer[1 << 16];
  for (;;) {
    pollfd p = {STDIN_FILENO, POLLIN, 0};
    const int ready = ::poll(&p, 1, static_cast<int>(std::max(0LL, deadline_ms - monotonic_ms())));
    if (ready < 0 && errno == EINTR) continue;
    if (ready <= 0) return std::nullopt;
    const ssize_t n = ::read(STDIN_FILENO, buffer, sizeof buffer);
    if (n == 0) return text;
    if (n < 0 && (errno == EINTR || errno == EAGAIN)) continue;
    if (n < 0 || text.size() + static_cast<std::size_t>(n) > kitty_screen_limit)
      return std::nullopt;
    text.append(buffer, static_cast<std::size_t>(n));
  }
}

}  // namespace

std::optional<kitty_view> parse_pipe_data(std::string_view text) {
  constexpr int max_size = 10000;
  kitty_view v;
  int x = 0, y = 0;
  if (!take_number(text, 1 << 30, v.scrolled_by) || !take(text, ":") ||
      !take_number(text, max_size + 1, x) || !take(text, ",") || !take_number(text, max_size, y) ||
      !take(text, ":") || !take_number(text, max_size, v.rows) || !take(text, ",") ||
      !take_number(text, max_size, v.columns) || !text.empty() ||
      !reported_cursor(x, y, v.columns, v.rows, v.cursor_x, v.cursor_y))
    return std::nullopt;
  return v;
}

terminal_start read_kitty_start(std::string_view text, const kitty_view& view, int columns,
                                int rows) {
  captured_cells cells = parse_capture(text, view.columns, view.rows);
  cells.cells.cursor_x = view.cursor_x;
  cells.cells.cursor_y = view.cursor_y;
  return read_back_start(cells, columns, rows);
}

bool started_by_kitty() {
  return std::getenv("KITTY_PIPE_DATA") && !::isatty(STDIN_FILENO);
}

std::unique_ptr<host> open_kitty_host() {
  const char* data = std::getenv("KITTY_PIPE_DATA");
  const auto view = data ? parse_pipe_data(data) : std::nullopt;
  const auto text = read_input(monotonic_ms() + kitty_timeout_ms);
  // The keys are on the terminal, the overlay, not in what kitty gave us.
  const int tty = ::open("/dev/tty", O_RDWR | O_CLOEXEC | O_NOCTTY);
  if (tty < 0) return nullptr;
  const bool moved = ::dup2(tty, STDIN_FILENO) == STDIN_FILENO;
  ::close(tty);
  if (!moved) return nullptr;
  return open_terminal_host([view, text](int columns, int rows) {
    if (!view || !text) return unknown_start(columns, rows);
    return read_kitty_start(*text, *view, columns, rows);
  });
}

}  // namespace nebhelp
