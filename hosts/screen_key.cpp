#include "hosts/screen_key.h"

#include <poll.h>
#include <signal.h>
#include <sys/ioctl.h>
#include <sys/resource.h>
#include <termios.h>
#include <unistd.h>

#include <cstdlib>

#include "hosts/handover.h"
#include "hosts/screen.h"
#include "hosts/screen_pipe.h"
#include "lookup/search_path.h"
#include "system/clock.h"

namespace nebhelp {
namespace {

// The longest answer read; a real one is at most "ESC[10000;10000R".
constexpr std::size_t report_limit = 32;

// The descriptors that screen's client may have.
constexpr rlim_t client_files = 64;

// A -Q answer without the line's end.
std::string_view without_newline(std::string_view answer) {
  while (answer.ends_with('\n'))
    answer.remove_suffix(1);
  return answer;
}

bool safe_word(std::string_view word) {
  if (word.empty()) return false;
  for (const char c : word)
    if (!((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') ||
          std::string_view("-_./:=+,").find(c) != std::string_view::npos))
      return false;
  return true;
}

// ask_cursor but for the signals. Without echo and line editing the
// answer is neither shown nor held for a line's end.
std::string read_report(int in, int out, long long deadline_ms) {
  termios found{};
  if (::tcgetattr(in, &found) != 0) return "";
  termios raw = found;
  raw.c_lflag &= ~static_cast<tcflag_t>(ECHO | ICANON);
  raw.c_cc[VMIN] = 0;
  raw.c_cc[VTIME] = 0;
  if (::tcsetattr(in, TCSANOW, &raw) != 0) return "";
  std::string answer;
  constexpr char ask[] = "\033[6n";
  if (::write(out, ask, sizeof ask - 1) == static_cast<ssize_t>(sizeof ask - 1)) {
    while (answer.size() < report_limit && (answer.empty() || answer.back() != 'R')) {
      const long long left = deadline_ms - monotonic_ms();
      pollfd p{in, POLLIN, 0};
      if (left <= 0 || ::poll(&p, 1, static_cast<int>(left)) <= 0) break;
      char c;
      if (::read(in, &c, 1) != 1) break;
      answer += c;
    }
  }
  ::tcsetattr(in, TCSANOW, &found);
  return answer;
}

}  // namespace

std::string ask_cursor(int in, int out, long long deadline_ms) {
  sigset_t ending, before;
  sigemptyset(&ending);
  for (const int s : {SIGINT, SIGQUIT, SIGTERM, SIGHUP, SIGTSTP})
    sigaddset(&ending, s);
  ::sigprocmask(SIG_BLOCK, &ending, &before);
  const std::string answer = read_report(in, out, deadline_ms);
  ::sigprocmask(SIG_SETMASK, &before, nullptr);
  return answer;
}

std::optional<std::string> screen_key_handoff(int window, std::string_view report, int columns,
                                              int rows) {
  int y = 0, x = 0, cursor_x = 0, cursor_y = 0;
  if (!consume(report, "\033[") || !consume_number(report, largest_window_side, y) ||
      !consume(report, ";") || !consume_number(report, largest_window_side + 1, x) ||
      report != "R" || columns > largest_window_side || rows > largest_window_side ||
      !reported_cursor(x, y, columns, rows, cursor_x, cursor_y))
    return std::nullopt;
  return std::to_string(window) + " (" + std::to_string(x) + "," + std::to_string(y) + ")/(" +
         std::to_string(columns) + "," + std::to_string(rows) + ")";
}

std::optional<std::string> screen_copy_handoff(int window, std::string_view info,
                                               std::string_view message) {
  info = info.substr(0, info.find(' '));
  auto view = parse_screen_info(window, info);
  if (!view || !parse_copy_message(message, *view)) return std::nullopt;
  return std::to_string(window) + " " + std::string(info) + " " + std::string(message);
}

std::optional<std::vector<std::string>> screen_window_command(
    const std::string& program, const std::string& handoff, const std::vector<std::string>& options,
    const std::optional<screen_text_handoff>& text) {
  std::vector<std::string> help{program};
  if (text) help.insert(help.end(), {"--screen-text", text->source});
  help.insert(help.end(), options.begin(), options.end());
  for (const std::string& word : help)
    if (!safe_word(word)) return std::nullopt;
  if (!text) {
    std::vector<std::string> argv{"screen",  "-X",    "screen",          "-t",
                                  "nebhelp", program, "--screen-window", handoff};
    argv.insert(argv.end(), help.begin() + 1, help.end());
    return argv;
  }
  // screen parses the line: the handoff goes in quotes, and holds nothing
  // that they would not keep as it is.
  if (!safe_word(text->path) || handoff.empty() ||
      handoff.find_first_not_of("0123456789 (),/") != std::string::npos)
    return std::nullopt;
  std::string line = "screen -t nebhelp " + program + " --screen-window '" + handoff + "'";
  for (auto word = help.begin() + 1; word != help.end(); ++word)
    line += " " + *word;
  return std::vector<std::string>{
      "screen", "-p", std::to_string(text->window), "-X", "eval", "hardcopy " + text->path, line};
}

int run_screen_key(bool copy_mode, const std::vector<std::string>& options) {
  const long long deadline =
      monotonic_ms() + (copy_mode ? screen_copy_timeout_ms : screen_key_timeout_ms);
  const command_runner run = runner_until(deadline);
  std::string_view window_text = std::getenv("WINDOW") ? std::getenv("WINDOW") : "";
  int window = 0;
  winsize size{};
  if (!consume_number(window_text, 1 << 24, window) || !window_text.empty()) return 1;
  std::optional<std::string> handoff;
  if (copy_mode) {
    const auto message = run({"screen", "-Q", "lastmsg"});
    const auto info = message ? run({"screen", "-Q", "info"}) : std::nullopt;
    if (info)
      handoff = screen_copy_handoff(window, without_newline(*info), without_newline(*message));
  } else if (::ioctl(STDIN_FILENO, TIOCGWINSZ, &size) == 0) {
    handoff = screen_key_handoff(window, ask_cursor(STDIN_FILENO, STDOUT_FILENO, deadline),
                                 size.ws_col, size.ws_row);
  }
  if (!handoff) return 1;
  // A row of the window's text is at most 4 bytes a cell and its end.
  screen_pipes pipes;
  std::optional<screen_text_handoff> text;
  if (!copy_mode &&
      make_screen_pipes(pipes, static_cast<std::size_t>(size.ws_row) * (4u * size.ws_col + 1)))
    text = screen_text_handoff{window, screen_text_path(pipes), screen_text_source(pipes)};
  // The same help as this one, where screen reads its path as it is.
  auto argv = screen_window_command(own_program(), *handoff, options, text);
  if (!argv) argv = screen_window_command("nebhelp", *handoff, options, text);
  if (!argv) return 1;
  // screen's client looks at every descriptor below this limit before it
  // goes on: it needs a few, and the help's window is started by screen.
  if (rlimit files{}; ::getrlimit(RLIMIT_NOFILE, &files) == 0 && files.rlim_cur > client_files) {
    files.rlim_cur = client_files;
    ::setrlimit(RLIMIT_NOFILE, &files);
  }
  if (!run(*argv)) return 1;
  if (text) wait_text_taken(pipes, monotonic_ms() + screen_text_wait_ms);
  return 0;
}

}  // namespace nebhelp
