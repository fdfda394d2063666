#include "services/text_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <new>

namespace nebhelp {

struct text_file {
  int fd = -1;
  bool end_of_file = false;
  bool error = false;
  bool stopped = false;  // met 0x1A; nothing more until repositioned
  std::size_t next = 0;  // first undelivered byte in block
  std::size_t size = 0;  // bytes held in block
  unsigned char block[1 << 16];
};

namespace {

enum : int { no_more = -1, failed = -2 };

// Refills the block when it is used up; gives the byte count now held, 0 at
// the end of the file, or failed.
long fill(text_file* f) {
  if (f->next < f->size) return static_cast<long>(f->size - f->next);
  f->next = f->size = 0;
  for (;;) {
    const ssize_t n = ::read(f->fd, f->block, sizeof f->block);
    if (n >= 0) {
      f->size = static_cast<std::size_t>(n);
      return n;
    }
    if (errno != EINTR) return failed;
  }
}

}  // namespace

text_file* open_text_file(const char* name) {
  const int fd = ::open(name, O_RDONLY | O_CLOEXEC | O_NONBLOCK);
  if (fd < 0) return nullptr;
  struct stat st;
  if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
    ::close(fd);
    return nullptr;
  }
  auto* f = new (std::nothrow) text_file;
  if (!f) {
    ::close(fd);
    return nullptr;
  }
  f->fd = fd;
  return f;
}

char* read_line(text_file* f, char* buffer, int limit) {
  if (f->error) return nullptr;
  int stored = 0;
  bool ended = false;
  while (stored < limit - 1) {
    const long held = f->stopped ? 0 : fill(f);
    if (held == failed) {
      f->error = true;
      return nullptr;
    }
    if (held == 0) {
      ended = true;
      break;
    }
    // Scan the block directly: copy up to the next line feed, 0x0D or 0x1A.
    const unsigned char* p = f->block + f->next;
    const unsigned char* end = p + held;
    bool line_done = false;
    while (p < end && stored < limit - 1) {
      const unsigned char c = *p;
      if (c == 0x0D) {
        ++p;
        continue;
      }
      if (c == 0x1A) {
        f->stopped = true;
        break;
      }
      ++p;
      buffer[stored++] = static_cast<char>(c);
      if (c == '\n') {
        line_done = true;
        break;
      }
    }
    f->next = static_cast<std::size_t>(p - f->block);
    if (line_done) break;
  }
  if (stored == 0 && ended) {
    f->end_of_file = true;
    return nullptr;
  }
  if (limit > 0) buffer[stored] = '\0';
  f->end_of_file = ended;
  return buffer;
}

bool at_end_of_file(const text_file* f) {
  return f->end_of_file;
}

void set_read_position(text_file* f, std::int32_t position) {
  f->next = f->size = 0;
  f->end_of_file = false;
  f->stopped = false;
  if (position < 0 || ::lseek(f->fd, position, SEEK_SET) < 0) f->error = true;
}

void close_text_file(text_file* f) {
  if (!f) return;
  ::close(f->fd);
  delete f;
}

}  // namespace nebhelp
