// The window's text handed from screen's key to the help's window it opens,
// with no file: screen writes the hardcopy into a pipe of the key's, which
// the help opens by its name under /proc (as only the user's own processes
// can), and the help writes a byte into a second pipe once it has taken
// the text, so that the key can end.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

namespace nebhelp {

// The key's two pipes; -1 for an end that is closed.
struct screen_pipes {
  int text_in = -1, text_out = -1;    // screen writes text_out, the help reads text_in
  int taken_in = -1, taken_out = -1;  // the help writes taken_out, the key reads taken_in
  screen_pipes() = default;
  screen_pipes(const screen_pipes&) = delete;
  screen_pipes& operator=(const screen_pipes&) = delete;
  ~screen_pipes();
};

// Makes them, the text pipe holding `bytes` unread, so that screen never
// waits on it for a reader; false (all closed) where the system allows no
// pipe that large.
bool make_screen_pipes(screen_pipes& pipes, std::size_t bytes);

// The name under /proc that screen writes the text to.
std::string screen_text_path(const screen_pipes& pipes);

// What the help is handed to find both: "PID:FD:INODE:FD:INODE", the
// text's end to read, then the end to write once it holds it.
std::string screen_text_source(const screen_pipes& pipes);

// The key's wait once screen has the command: true once the help has
// taken the text, false at the deadline (on monotonic_ms()).
bool wait_text_taken(const screen_pipes& pipes, long long deadline_ms);

// The help's side: the text in the pipe that `source` names, if it is still
// the key's pipe (not another's under a process number used again), saying
// so through the other pipe; none otherwise, or past `limit` bytes. screen
// wrote the text whole before it started the help, so what the pipe holds
// is all of it, with no wait for its writers to end.
std::optional<std::string> take_screen_text(std::string_view source, std::size_t limit);

}  // namespace nebhelp
