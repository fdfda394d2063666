/*
 * Parsers take a report apart from its front, each leaving the text untouched on a mismatch, so
 * calls must follow the order of its fields. Deadlines are fixed moments, so successive commands
 * or reads share one budget.
 */
#include "hosts/handover.h"

#include <algorithm>
#include <charconv>
#include <utility>

#include "system/pipe_reads.h"

namespace nebhelp {

command_runner runner_until(long long deadline_ms) {
  return [deadline_ms](const std::vector<std::string>& argv) {
    process_result done = run_process({.argv = argv, .deadline_ms = deadline_ms});
    return succeeded(done) ? std::optional(std::move(done.output)) : std::nullopt;
  };
}

bool consume_number(std::string_view& text, int max, int& value) {
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  // A sign is parsed, so "-5" is refused here; value may already be overwritten when this returns
  // false.
  if (error != std::errc() || end == text.data() || value < 0 || value > max) return false;
  text.remove_prefix(static_cast<std::size_t>(end - text.data()));
  return true;
}

bool consume(std::string_view& text, std::string_view word) {
  if (!text.starts_with(word)) return false;
  text.remove_prefix(word.size());
  return true;
}

bool reported_cursor(int x, int y, int columns, int rows, int& cursor_x, int& cursor_y) {
  // With 80 columns, x = 81 passes and becomes 79, as 80 does; 82 is refused.
  if (columns == 0 || rows == 0 || x == 0 || x > columns + 1 || y == 0 || y > rows) return false;
  cursor_x = std::min(x, columns) - 1;
  cursor_y = y - 1;
  return true;
}

std::optional<std::string> read_to_end(int fd, std::size_t limit, long long deadline_ms,
                                       const std::function<void()>& first_bytes) {
  std::string text;
  for (;;) {
    pollfd p = {fd, POLLIN, 0};
    if (wait_ready(&p, 1, deadline_ms) <= 0) return std::nullopt;
    // Taken before the read appends to text; a read that brings nothing leaves the callback still
    // due.
    const bool first = text.empty();
    const read_result got = read_ready(fd, text);
    if (got == read_result::ended) return text;
    if (got == read_result::failed || text.size() > limit) return std::nullopt;
    if (first && got == read_result::data && first_bytes) first_bytes();
  }
}

}  // namespace nebhelp
