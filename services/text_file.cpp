#include "services/text_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <new>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace nebhelp {
namespace {

constexpr std::size_t block_size = text_block_size;
static_assert(block_size % 64 == 0);
constexpr std::size_t words = block_size / 64 + 1;  // one more for the end marker

}  // namespace

// The block is marked once when it is read: one bit for each line feed, 0x0D
// and 0x1A, and one past the data, so a line's end is found by a bit scan.
// The marks not yet passed in the current word are kept at hand, which keeps
// memory loads out of the chain from one line to the next.
struct text_file {
  int fd = -1;
  bool end_of_file = false;
  bool error = false;
  bool stopped = false;          // met 0x1A; nothing more until repositioned
  bool only_line_feeds = true;   // the block's marks are all line feeds
  std::size_t next = 0;          // first undelivered byte in block
  std::size_t size = 0;          // bytes held in block
  std::int64_t block_start = 0;  // the file offset of block[0]
  std::size_t word = 0;          // special[word] holds the next mark
  std::uint64_t marks = 0;       // special[word]'s marks at or after next
  std::uint64_t special[words];
  alignas(16) unsigned char block[block_size];
};

namespace {

void mark_block(text_file* f) {
  // The vector loop stores the words of whole 64-byte groups; only the rest
  // need clearing first.
#if defined(__SSE2__)
  const std::size_t whole = f->size / 64;
#else
  const std::size_t whole = 0;
#endif
  std::memset(f->special + whole, 0, (words - whole) * sizeof f->special[0]);
  std::size_t i = 0;
  bool others = false;
#if defined(__SSE2__)
  const __m128i lf = _mm_set1_epi8('\n'), cr = _mm_set1_epi8(0x0D), eod = _mm_set1_epi8(0x1A);
  __m128i seen_others = _mm_setzero_si128();
  for (; i + 64 <= f->size; i += 64) {
    std::uint64_t bits = 0;
    for (int k = 0; k < 4; ++k) {
      const __m128i v = _mm_load_si128(reinterpret_cast<const __m128i*>(f->block + i + 16 * k));
      const __m128i other = _mm_or_si128(_mm_cmpeq_epi8(v, cr), _mm_cmpeq_epi8(v, eod));
      seen_others = _mm_or_si128(seen_others, other);
      const __m128i hit = _mm_or_si128(_mm_cmpeq_epi8(v, lf), other);
      bits |= static_cast<std::uint64_t>(static_cast<unsigned>(_mm_movemask_epi8(hit))) << (16 * k);
    }
    f->special[i / 64] = bits;
  }
  others = _mm_movemask_epi8(seen_others) != 0;
#endif
  for (; i < f->size; ++i) {
    const text_byte role = text_byte_of(f->block[i]);
    if (role != text_byte::delivered) f->special[i / 64] |= std::uint64_t{1} << (i % 64);
    others |= role == text_byte::dropped || role == text_byte::data_end;
  }
  f->special[f->size / 64] |= std::uint64_t{1} << (f->size % 64);
  f->only_line_feeds = !others;
  f->word = 0;
  f->marks = f->special[0];
}

// The first mark at or after next; the end marker stops the scan.
std::size_t next_special(text_file* f) {
  while (!f->marks)
    f->marks = f->special[++f->word];
  return f->word * 64 + static_cast<std::size_t>(__builtin_ctzll(f->marks));
}

// Moves past the mark that next_special gave.
void pass_mark(text_file* f, std::size_t mark) {
  f->marks &= f->marks - 1;
  f->next = mark + 1;
}

enum class fill_result { data, end, failed };

// Reads the next block once the one held is used up.
fill_result fill(text_file* f) {
  if (f->next < f->size) return fill_result::data;
  f->block_start += static_cast<std::int64_t>(f->size);
  f->next = f->size = 0;
  for (;;) {
    const ssize_t n = ::read(f->fd, f->block, block_size);
    if (n >= 0) {
      f->size = static_cast<std::size_t>(n);
      mark_block(f);
      return n > 0 ? fill_result::data : fill_result::end;
    }
    if (errno != EINTR) return fill_result::failed;
  }
}

// Where names are opened: a descriptor of the directory, or the current one.
int directory_fd = AT_FDCWD;

}  // namespace

bool set_text_directory(const char* directory) {
  int fd = AT_FDCWD;
  if (directory) {
    fd = ::open(directory, O_PATH | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return false;
  }
  if (directory_fd != AT_FDCWD) ::close(directory_fd);
  directory_fd = fd;
  return true;
}

text_file* open_text_file(const char* name) {
  const int fd = ::openat(directory_fd, name, O_RDONLY | O_CLOEXEC | O_NONBLOCK);
  if (fd < 0) return nullptr;
  struct stat st;
  const bool known = ::fstat(fd, &st) == 0;
  if (!known || !S_ISREG(st.st_mode)) {
    const int error = known ? EINVAL : errno;
    ::close(fd);
    errno = error;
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

int open_beside(const char* name) {
  return ::openat(directory_fd, name, O_RDONLY | O_CLOEXEC | O_NONBLOCK);
}

namespace {

// Delivers the next line, as read_line does, into buffer; gives the count
// stored, or -1 for nothing.
long read_into(text_file* f, char* buffer, std::size_t room) {
  if (f->error) return -1;
  std::size_t stored = 0;
  bool ended = false;
  while (stored < room) {
    const fill_result got = f->stopped ? fill_result::end : fill(f);
    if (got == fill_result::failed) {
      f->error = true;
      return -1;
    }
    if (got == fill_result::end) {
      ended = true;
      break;
    }
    // Copy the plain bytes before the next marked one in one go.
    const std::size_t mark = next_special(f);
    const std::size_t run = std::min(mark - f->next, room - stored);
    std::memcpy(buffer + stored, f->block + f->next, run);
    stored += run;
    f->next += run;
    if (f->next != mark || mark == f->size || stored == room) continue;
    const text_byte role = text_byte_of(f->block[mark]);
    if (role == text_byte::data_end) {
      f->stopped = true;
      continue;
    }
    pass_mark(f, mark);  // a line feed is delivered, 0x0D dropped
    if (role == text_byte::line_end) {
      buffer[stored++] = '\n';
      break;
    }
  }
  if (stored == 0 && ended) {
    f->end_of_file = true;
    return -1;
  }
  f->end_of_file = ended;
  return static_cast<long>(stored);
}

}  // namespace

char* read_line(text_file* f, char* buffer, int limit) {
  if (limit < 1) return f->error ? nullptr : buffer;
  const long stored = read_into(f, buffer, static_cast<std::size_t>(limit - 1));
  if (stored < 0) return nullptr;
  buffer[stored] = '\0';
  return buffer;
}

line_view read_line_in_place(text_file* f, char* buffer, int limit) {
  const std::size_t room = limit > 0 ? static_cast<std::size_t>(limit - 1) : 0;
  if (!f->error && !f->stopped && f->next < f->size && room > 0) {
    const char* start = reinterpret_cast<const char*>(f->block + f->next);
    const std::size_t mark = next_special(f);
    if (mark - f->next >= room) {
      f->next += room;
      f->end_of_file = false;
      return {start, room};
    }
    if (mark < f->size && (f->only_line_feeds || f->block[mark] == '\n')) {
      const std::size_t length = mark + 1 - f->next;
      pass_mark(f, mark);
      f->end_of_file = false;
      return {start, length};
    }
  }
  const long stored = read_into(f, buffer, room);
  if (stored < 0) return {nullptr, 0};
  return {buffer, static_cast<std::size_t>(stored)};
}

namespace {

// Whether a first line that is not empty stops the pass, its first three
// bytes held.
bool line_stops(const unsigned char* line, const line_start& stop) {
  return line[1] == 0 || ((line[0] == stop.first[0] || line[0] == stop.first[1]) &&
                          (line[1] == stop.second[0] || line[1] == stop.second[1] ||
                           line[1] == '\n' || line[1] == 0x0D || line[2] == 0));
}

}  // namespace

std::size_t skip_line_pairs(text_file* f, int first_limit, int second_limit,
                            const line_start& stop) {
  if (f->error || f->stopped || first_limit < 2 || second_limit < 2) return 0;
  const auto first_room = static_cast<std::size_t>(first_limit - 1);
  const auto second_room = static_cast<std::size_t>(second_limit - 1);
  std::size_t next = f->next, word = f->word, pairs = 0;
  std::uint64_t marks = f->marks;
  // The scan state stays in locals and is stored only after whole pairs. A
  // line whose first three bytes are not all held stops it.
  while (next + 2 < f->size && f->block[next] != '\n' && f->block[next] != 0x0D &&
         !line_stops(f->block + next, stop)) {
    while (!marks)
      marks = f->special[++word];
    const std::size_t first_end = word * 64 + static_cast<std::size_t>(__builtin_ctzll(marks));
    if (first_end - next >= first_room || first_end == f->size || f->block[first_end] != '\n')
      break;
    std::size_t second_word = word;
    std::uint64_t second_marks = marks & (marks - 1);
    while (!second_marks)
      second_marks = f->special[++second_word];
    const std::size_t second_end =
        second_word * 64 + static_cast<std::size_t>(__builtin_ctzll(second_marks));
    if (second_end - first_end > second_room || second_end == f->size ||
        f->block[second_end] != '\n')
      break;
    next = second_end + 1;
    word = second_word;
    marks = second_marks & (second_marks - 1);
    ++pairs;
  }
  if (pairs) {
    f->next = next;
    f->word = word;
    f->marks = marks;
    f->end_of_file = false;
  }
  return pairs;
}

bool at_end_of_file(const text_file* f) {
  return f->end_of_file;
}

bool at_end_of_data(text_file* f) {
  while (!f->error && !f->stopped) {
    const fill_result got = fill(f);
    if (got == fill_result::failed) f->error = true;
    if (got != fill_result::data) break;
    const std::size_t mark = next_special(f);
    if (mark != f->next) return false;  // a byte that is delivered
    const text_byte role = text_byte_of(f->block[mark]);
    if (role == text_byte::line_end) return false;
    if (role == text_byte::data_end)
      f->stopped = true;
    else
      pass_mark(f, mark);
  }
  return true;
}

std::int64_t read_position(const text_file* f) {
  return f->block_start + static_cast<std::int64_t>(f->next);
}

void set_read_position(text_file* f, std::int32_t position) {
  f->end_of_file = false;
  f->stopped = false;
  const std::int64_t offset = position - f->block_start;
  if (offset >= 0 && offset < static_cast<std::int64_t>(f->size)) {
    f->next = static_cast<std::size_t>(offset);
    f->word = f->next / 64;
    f->marks = f->special[f->word] & (~std::uint64_t{0} << (f->next % 64));
    return;
  }
  f->next = f->size = 0;
  f->block_start = position;
  if (position < 0 || ::lseek(f->fd, position, SEEK_SET) < 0) f->error = true;
}

bool is_regular_file(const std::string& path) {
  struct stat st;
  return ::stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

bool text_file_status(const text_file* f, struct stat& status) {
  return ::fstat(f->fd, &status) == 0;
}

void close_text_file(text_file* f) {
  if (!f) return;
  ::close(f->fd);
  delete f;
}

}  // namespace nebhelp
