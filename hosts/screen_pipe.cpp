/*
 * Passes one block of text between two processes through pipes that the second opens by name under
 * /proc. The holder makes the pipes, gives out a path to write to and a source string, then waits;
 * the taker parses that string, drains the text pipe and writes one byte back. Both strings name
 * descriptors of the calling process, so it must keep its screen_pipes alive until the wait is
 * over.
 */
#include "hosts/screen_pipe.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <charconv>
#include <cstdint>

#include "system/pipe_reads.h"

namespace nebhelp {
namespace {

// Setting -1 makes a second call harmless, so the destructor can run after make_screen_pipes has
// closed the text ends itself.
void close_end(int& fd) {
  if (fd >= 0) ::close(fd);
  fd = -1;
}

std::string fd_path(int fd) {
  return "/proc/" + std::to_string(::getpid()) + "/fd/" + std::to_string(fd);
}

std::string inode_of(int fd) {
  struct stat s {};
  return ::fstat(fd, &s) == 0 ? std::to_string(s.st_ino) : "0";
}

// Reads a number and the ':' after it, unless it is the last, and moves past them.
bool take_field(std::string_view& text, std::uint64_t& value, bool last = false) {
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  if (error != std::errc() || end == text.data()) return false;
  text.remove_prefix(static_cast<std::size_t>(end - text.data()));
  // The last field must use up the string: "12:5:900:7:901" parses, "12:5:900:7:901:" does not.
  if (last) return text.empty();
  if (text.empty() || text[0] != ':') return false;
  text.remove_prefix(1);
  return true;
}

// Opens /proc/PID/fd/FD when it is a pipe with that inode; -1 otherwise.
// O_NONBLOCK: a pipe opened by its name waits for the other side otherwise.
int open_pipe(std::uint64_t pid, std::uint64_t fd, std::uint64_t inode, int mode) {
  const std::string path = "/proc/" + std::to_string(pid) + "/fd/" + std::to_string(fd);
  const int opened = ::open(path.c_str(), mode | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
  struct stat s {};
  // The checks are made on the descriptor already open, so what passed them is what gets used,
  // whatever the name comes to mean later.
  if (opened >= 0 && ::fstat(opened, &s) == 0 && S_ISFIFO(s.st_mode) && s.st_ino == inode)
    return opened;
  if (opened >= 0) ::close(opened);
  return -1;
}

}  // namespace

screen_pipes::~screen_pipes() {
  for (int* fd : {&text_in, &text_out, &taken_in, &taken_out})
    close_end(*fd);
}

bool make_screen_pipes(screen_pipes& pipes, std::size_t bytes) {
  int text[2], taken[2];
  if (::pipe2(text, O_CLOEXEC) != 0) return false;
  pipes.text_in = text[0];
  pipes.text_out = text[1];
  const int size = bytes < (1u << 30) ? ::fcntl(pipes.text_out, F_SETPIPE_SZ, bytes) : -1;
  // The kernel may round the size up, so the capacity it returns is compared, not the one
  // requested.
  if (size < 0 || static_cast<std::size_t>(size) < bytes || ::pipe2(taken, O_CLOEXEC) != 0) {
    close_end(pipes.text_in);
    close_end(pipes.text_out);
    return false;
  }
  pipes.taken_in = taken[0];
  pipes.taken_out = taken[1];
  return true;
}

std::string screen_text_path(const screen_pipes& pipes) {
  return fd_path(pipes.text_out);
}

std::string screen_text_source(const screen_pipes& pipes) {
  return std::to_string(::getpid()) + ":" + std::to_string(pipes.text_in) + ":" +
         inode_of(pipes.text_in) + ":" + std::to_string(pipes.taken_out) + ":" +
         inode_of(pipes.taken_out);
}

bool wait_text_taken(const screen_pipes& pipes, long long deadline_ms) {
  // This process holds taken_out open too, so a help that ends without writing causes no hang-up
  // here and the wait runs to the deadline.
  pollfd taken{pipes.taken_in, POLLIN, 0};
  return wait_ready(&taken, 1, deadline_ms) > 0;
}

std::optional<std::string> take_screen_text(std::string_view source, std::size_t limit) {
  std::uint64_t pid = 0, text_fd = 0, text_inode = 0, taken_fd = 0, taken_inode = 0;
  if (!take_field(source, pid) || !take_field(source, text_fd) || !take_field(source, text_inode) ||
      !take_field(source, taken_fd) || !take_field(source, taken_inode, true))
    return std::nullopt;
  const int in = open_pipe(pid, text_fd, text_inode, O_RDONLY);
  if (in < 0) return std::nullopt;
  std::string text;
  read_result r;
  while ((r = read_ready(in, text)) == read_result::data && text.size() <= limit) {
  }
  ::close(in);
  // Where the key is gone already, the text was whole in the pipe still.
  if (const int taken = open_pipe(pid, taken_fd, taken_inode, O_WRONLY); taken >= 0) {
    // Sends the literal's closing NUL, even after a failed or oversized read, so that the key need
    // not wait any longer.
    [[maybe_unused]] const ssize_t told = ::write(taken, "", 1);
    ::close(taken);
  }
  if (r == read_result::failed || text.size() > limit) return std::nullopt;
  return text;
}

}  // namespace nebhelp
