#include "hosts/screen.h"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <utility>

#include "hosts/handover.h"
#include "hosts/screen_pipe.h"
#include "services/cp437.h"
#include "system/clock.h"

namespace nebhelp {
namespace {

constexpr int max_lines = 1 << 24;

// The largest hardcopy read.
constexpr std::size_t hardcopy_limit = 16 << 20;

// The text of a hardcopy that screen, asked by argv and the pipe's name,
// writes into a pipe of ours; none when it fails or is not done by the
// deadline. While the pipe is ours alone, screen can still open it; once
// screen has written, it holds the pipe, which ends when screen closes it.
std::optional<std::string> hardcopy(const command_runner& run, std::vector<std::string> argv,
                                    long long deadline_ms) {
  int ends[2];
  if (::pipe2(ends, O_CLOEXEC) != 0) return std::nullopt;
  const int in = ends[0];
  int out = ends[1];
  ::fcntl(out, F_SETPIPE_SZ, 1 << 20);  // mostly the whole window at once
  argv.push_back("/proc/" + std::to_string(::getpid()) + "/fd/" + std::to_string(out));
  std::optional<std::string> text;
  if (run(argv))
    text = read_to_end(in, hardcopy_limit, deadline_ms, [&out] {
      ::close(out);
      out = -1;
    });
  // A screen still writing gets an error, which it takes in its stride.
  if (out >= 0) ::close(out);
  ::close(in);
  return text;
}

}  // namespace

std::optional<screen_view> parse_screen_info(int window, std::string_view answer) {
  screen_view v;
  v.window = window;
  int x = 0, y = 0;
  if (!consume(answer, "(") || !consume_number(answer, largest_window_side + 1, x) ||
      !consume(answer, ",") || !consume_number(answer, largest_window_side, y) ||
      !consume(answer, ")/(") || !consume_number(answer, largest_window_side, v.columns) ||
      !consume(answer, ",") || !consume_number(answer, largest_window_side, v.rows) ||
      !consume(answer, ")"))
    return std::nullopt;
  if (consume(answer, "+") && !consume_number(answer, max_lines, v.history)) return std::nullopt;
  if (!answer.empty() && answer[0] != ' ') return std::nullopt;
  if (!reported_cursor(x, y, v.columns, v.rows, v.cursor_x, v.cursor_y)) return std::nullopt;
  return v;
}

bool parse_copy_message(std::string_view message, screen_view& view) {
  int x = 0, y = 0, top = 0;
  if (!consume(message, "Column ") || !consume_number(message, view.columns, x) ||
      !consume(message, " Line ") || !consume_number(message, view.rows, y) ||
      !consume(message, "(+") || !consume_number(message, view.history, top) || message != ")" ||
      x == 0 || y == 0)
    return false;
  view.cursor_x = x - 1;
  view.cursor_y = y - 1;
  view.view_top = top;
  return true;
}

captured_cells parse_hardcopy(std::string_view text, const screen_view& view, int first) {
  captured_cells out{blank_screen(view.columns, view.rows, ' ', 0x07),
                     std::vector<bool>(static_cast<std::size_t>(view.columns) * view.rows, true),
                     std::vector<bool>(static_cast<std::size_t>(view.rows), false)};
  int line = 0, x = 0;
  for (const char c : text) {
    const int y = line - first;
    if (c == '\n') {
      ++line;
      x = 0;
      if (y + 1 >= view.rows) break;
      continue;
    }
    // Latin-1 is Unicode's first 256 characters.
    if (y >= 0 && x < view.columns)
      out.cells.cells[out.cells.index(x, y)] = cp437_code(static_cast<unsigned char>(c));
    ++x;
  }
  out.cells.cursor_x = view.cursor_x;
  out.cells.cursor_y = view.cursor_y;
  return out;
}

terminal_start read_screen_start(const command_runner& run, std::string_view handoff,
                                 long long deadline_ms, int columns, int rows,
                                 const std::optional<prompt_lookup>& at_prompt,
                                 const std::optional<std::string>& held) {
  int window = 0;
  if (!consume_number(handoff, max_lines, window) || (!handoff.empty() && !consume(handoff, " ")))
    return unknown_start(columns, rows);
  const std::string number = std::to_string(window);
  const std::size_t info_end = std::min(handoff.find(' '), handoff.size());
  const auto asked = handoff.empty() ? run({"screen", "-p", number, "-Q", "info"}) : std::nullopt;
  auto view = parse_screen_info(
      window, handoff.empty() ? asked.value_or("") : std::string(handoff.substr(0, info_end)));
  const std::string_view message = handoff.substr(std::min(info_end + 1, handoff.size()));
  const int own_y = view ? view->cursor_y : 0;  // info tells the window's own cursor
  if (!view || (!message.empty() && !parse_copy_message(message, *view)))
    return unknown_start(columns, rows);
  const bool copy = view->view_top >= 0;
  std::vector<std::string> argv{"screen", "-p", number, "-X", "hardcopy"};
  if (copy) argv.push_back("-h");  // the lines scrolled back too
  const auto text = held && !copy && held->find('\n') != std::string::npos
                        ? held
                        : hardcopy(run, argv, deadline_ms);
  if (!text) return unknown_start(columns, rows);
  // In copy mode the view lies in the scrollback, which screen writes first,
  // as many of its lines as it holds.
  int first = 0;
  if (copy) {
    const int lines = static_cast<int>(std::count(text->begin(), text->end(), '\n'));
    first = lines - view->rows - (view->history - view->view_top);
    if (first < 0 || first > lines - view->rows) return unknown_start(columns, rows);
  }
  captured_cells cells = parse_hardcopy(*text, *view, first);
  // In copy mode the window's row y is the scrollback's line history + y.
  const int shell_row = copy ? view->history + own_y - view->view_top : own_y;
  if (at_prompt && shell_row >= 0 && shell_row < view->rows) cells.shell_row = shell_row;
  return read_back_start(cells, columns, rows, at_prompt);
}

std::unique_ptr<host> open_screen_host(const std::optional<prompt_lookup>& at_prompt) {
  const char* handoff = std::getenv("NEBHELP_SCREEN");
  if (!handoff) handoff = std::getenv("WINDOW");
  const char* source = std::getenv("NEBHELP_SCREEN_TEXT");
  // Taken at once, so that the key can end; the programs we start never see it.
  std::optional<std::string> held =
      source ? take_screen_text(source, hardcopy_limit) : std::nullopt;
  ::unsetenv("NEBHELP_SCREEN_TEXT");
  return open_terminal_host([handoff = std::string(handoff ? handoff : ""), at_prompt,
                             held = std::move(held)](int columns, int rows) {
    const bool copy = handoff.find(" Column ") != std::string::npos;
    const long long deadline = monotonic_ms() + (copy ? screen_copy_timeout_ms : screen_timeout_ms);
    return read_screen_start(runner_until(deadline), handoff, deadline, columns, rows, at_prompt,
                             held);
  });
}

}  // namespace nebhelp
