#include "system/files.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <climits>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <vector>

namespace nebhelp {
namespace {

// The old file's permissions, or what a new file would get. A link is
// replaced, not what it points to, so its target's permissions do not count.
mode_t mode_for(const std::string& path) {
  struct stat st;
  if (::lstat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode)) return st.st_mode & 07777;
  const mode_t mask = ::umask(0);
  ::umask(mask);
  return 0666 & ~mask;
}

// The temporary files of write_beside, where a signal handler can read them:
// a slot is claimed (busy), filled and then shown (ready). A file that finds
// no free slot is still written, unlisted.
enum slot_state { free_slot, busy_slot, ready_slot };
struct temporary_slot {
  std::atomic<int> state{free_slot};
  char path[PATH_MAX];
};
static_assert(std::atomic<int>::is_always_lock_free);
temporary_slot temporaries[16];

void list_temporary(const char* path) {
  if (std::strlen(path) >= PATH_MAX) return;
  for (temporary_slot& slot : temporaries) {
    int expected = free_slot;
    if (!slot.state.compare_exchange_strong(expected, busy_slot)) continue;
    std::strcpy(slot.path, path);
    slot.state.store(ready_slot);
    return;
  }
}

}  // namespace

void forget_temporary(const std::string& temp) {
  for (temporary_slot& slot : temporaries) {
    int expected = ready_slot;
    if (slot.state.load() != ready_slot || temp != slot.path ||
        !slot.state.compare_exchange_strong(expected, busy_slot))
      continue;
    slot.state.store(free_slot);
    return;
  }
}

void remove_temporary(const std::string& temp) {
  forget_temporary(temp);
  ::unlink(temp.c_str());
}

void remove_temporary_files() {
  for (temporary_slot& slot : temporaries)
    if (slot.state.load() == ready_slot) ::unlink(slot.path);
}

namespace {

struct closer {
  int fd;
  ~closer() { ::close(fd); }
};

std::string too_large(std::uint64_t size, std::size_t limit) {
  return "is too large (" + std::to_string(size) + " bytes, at most " + std::to_string(limit) + ")";
}

// The bytes of the open regular file fd, whose size is size, up to limit;
// on failure none, with why set.
std::optional<std::string> read_open_file(int fd, std::uint64_t size, std::size_t limit,
                                          std::string& why) {
  if (size > limit) {
    why = too_large(size, limit);
    return std::nullopt;
  }
  std::string bytes;
  bytes.reserve(size);
  // One byte more than the limit tells a file that grew past it.
  char buffer[1 << 16];
  while (bytes.size() <= limit) {
    const std::size_t want = std::min(sizeof buffer, limit + 1 - bytes.size());
    const ssize_t n = ::read(fd, buffer, want);
    if (n == 0) return bytes;
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) {
      why = std::string("cannot be read: ") + std::strerror(errno);
      return std::nullopt;
    }
    bytes.append(buffer, static_cast<std::size_t>(n));
  }
  why = "grew past " + std::to_string(limit) + " bytes while it was read";
  return std::nullopt;
}

}  // namespace

int open_regular_file(const std::string& path, std::size_t limit, diagnostics& problems,
                      std::uint64_t* size) {
  auto fail = [&](std::string why) {
    problems.push_back({path, 0, std::move(why), false});
    return -1;
  };
  const int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
  if (fd < 0) return fail(std::string("cannot be read: ") + std::strerror(errno));
  struct stat st;
  std::string why;
  if (::fstat(fd, &st) != 0)
    why = std::string("cannot be read: ") + std::strerror(errno);
  else if (!S_ISREG(st.st_mode))
    why = "is not a regular file";
  else if (static_cast<std::uint64_t>(st.st_size) > limit)
    why = too_large(static_cast<std::uint64_t>(st.st_size), limit);
  if (why.empty()) {
    if (size) *size = static_cast<std::uint64_t>(st.st_size);
    return fd;
  }
  ::close(fd);
  return fail(why);
}

std::optional<std::string> read_whole_file(const std::string& path, std::size_t limit,
                                           diagnostics& problems) {
  std::uint64_t size = 0;
  const int fd = open_regular_file(path, limit, problems, &size);
  if (fd < 0) return std::nullopt;
  const closer closing{fd};
  std::string why;
  auto bytes = read_open_file(fd, size, limit, why);
  if (!bytes) problems.push_back({path, 0, why, false});
  return bytes;
}

std::optional<std::string> read_private_file(const std::string& directory, const std::string& name,
                                             std::size_t limit) {
  const int dir = ::open(directory.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
  if (dir < 0) return std::nullopt;
  const closer closing_dir{dir};
  struct stat st;
  if (::fstat(dir, &st) != 0 || st.st_uid != ::geteuid() || (st.st_mode & 077) != 0)
    return std::nullopt;
  const int fd = ::openat(dir, name.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
  if (fd < 0) return std::nullopt;
  const closer closing{fd};
  // The closed directory is what keeps the file private: its own mode bits
  // are the writer's umask (0664 under 002) and say nothing. A second name
  // could stand where others reach it, so only a file of one name is read.
  if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode) || st.st_uid != ::geteuid() || st.st_nlink != 1)
    return std::nullopt;
  std::string why;
  return read_open_file(fd, static_cast<std::uint64_t>(st.st_size), limit, why);
}

std::optional<std::string> read_whole_file(const std::string& path) {
  constexpr std::size_t small_file = 1 << 20;
  diagnostics ignored;
  return read_whole_file(path, small_file, ignored);
}

bool write_all(int fd, const char* data, unsigned long size) {
  while (size > 0) {
    const ssize_t n = ::write(fd, data, size);
    if (n < 0) {
      if (errno == EINTR) continue;
      return false;
    }
    data += n;
    size -= static_cast<unsigned long>(n);
  }
  return true;
}

bool write_beside(const std::string& path, std::string_view bytes, std::string& temp,
                  diagnostics& problems) {
  std::string pattern = path + ".XXXXXX";
  std::vector<char> name(pattern.begin(), pattern.end());
  name.push_back('\0');
  const int fd = ::mkstemp(name.data());
  if (fd < 0) {
    problems.push_back(
        {path, 0, std::string("cannot create a temporary file beside it: ") + std::strerror(errno),
         false});
    return false;
  }
  list_temporary(name.data());
  const char* what = write_all(fd, bytes.data(), bytes.size()) ? nullptr : "cannot write";
  if (!what && ::fchmod(fd, mode_for(path)) != 0) what = "cannot set permissions";
  if (!what && ::fsync(fd) != 0) what = "cannot write";
  if (::close(fd) != 0 && !what) what = "cannot write";
  if (what) {
    problems.push_back({path, 0, std::string(what) + ": " + std::strerror(errno), false});
    remove_temporary(name.data());
    return false;
  }
  temp = name.data();
  return true;
}

bool replace_file(const std::string& path, std::string_view bytes, diagnostics& problems) {
  std::string temp;
  if (!write_beside(path, bytes, temp, problems)) return false;
  if (std::rename(temp.c_str(), path.c_str()) != 0) {
    problems.push_back({path, 0, std::string("cannot replace: ") + std::strerror(errno), false});
    remove_temporary(temp);
    return false;
  }
  forget_temporary(temp);
  return true;
}

}  // namespace nebhelp
