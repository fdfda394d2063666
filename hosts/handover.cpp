/*
 * Runs commands, parses reports and drains a descriptor, giving false or an empty optional on
 * failure; the time limits are absolute, so successive calls can share one without their waits
 * adding up.
 */
#include "hosts/handover.h"

#include <poll.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <charconv>
#include <utility>

#include "system/clock.h"

namespace nebhelp {

command_runner runner_until(long long deadline_ms) {
  return [deadline_ms](const std::vector<std::string>& argv) {
    process_result done = run_process({.argv = argv, .deadline_ms = deadline_ms});
    return succeeded(done) ? std::optional(std::move(done.output)) : std::nullopt;
  };
}

bool take_number(std::string_view& text, int max, int& value) {
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  // On failure text stays where it was, but value may already hold the rejected number, as with
  // 300 for a max of 255.
  if (error != std::errc() || end == text.data() || value < 0 || value > max) return false;
  text.remove_prefix(static_cast<std::size_t>(end - text.data()));
  return true;
}

bool take(std::string_view& text, std::string_view word) {
  if (!text.starts_with(word)) return false;
  text.remove_prefix(word.size());
  return true;
}

bool reported_cursor(int x, int y, int columns, int rows, int& cursor_x, int& cursor_y) {
  // With 80 columns an x of 81 is accepted and becomes column 79, the same as 80.
  if (columns == 0 || rows == 0 || x == 0 || x > columns + 1 || y == 0 || y > rows) return false;
  cursor_x = std::min(x, columns) - 1;
  cursor_y = y - 1;
  return true;
}

std::optional<std::string> read_to_end(int fd, std::size_t limit, long long deadline_ms,
                                       const std::function<void()>& first_bytes) {
  std::string text;
  char buffer[1 << 16];
  for (;;) {
    pollfd p = {fd, POLLIN, 0};
    // A negative timeout would make poll wait forever, so a passed deadline becomes 0, which still
    // picks up bytes already waiting.
    const int ready = ::poll(&p, 1, static_cast<int>(std::max(0LL, deadline_ms - monotonic_ms())));
    if (ready < 0 && errno == EINTR) continue;
    if (ready <= 0) return std::nullopt;
    const ssize_t n = ::read(fd, buffer, sizeof buffer);
    // An end without any bytes gives an empty string, not none, and first_bytes is never called.
    if (n == 0) return text;
    if (n < 0 && (errno == EINTR || errno == EAGAIN)) continue;
    if (n < 0 || text.size() + static_cast<std::size_t>(n) > limit) return std::nullopt;
    const bool first = text.empty();
    text.append(buffer, static_cast<std::size_t>(n));
    if (first && first_bytes) first_bytes();
  }
}

}  // namespace nebhelp
