#include "system/files.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <vector>

namespace nebhelp {
namespace {

// The old file's permissions, or what a new file would get.
mode_t mode_for(const std::string& path) {
  struct stat st;
  if (::stat(path.c_str(), &st) == 0) return st.st_mode & 07777;
  const mode_t mask = ::umask(0);
  ::umask(mask);
  return 0666 & ~mask;
}

}  // namespace

bool write_beside(const std::string& path, std::string_view bytes, std::string& temp,
                  std::string& error) {
  std::string pattern = path + ".XXXXXX";
  std::vector<char> name(pattern.begin(), pattern.end());
  name.push_back('\0');
  const int fd = ::mkstemp(name.data());
  if (fd < 0) {
    error = std::string("cannot create a temporary file beside it: ") + std::strerror(errno);
    return false;
  }
  const char* what = nullptr;
  for (std::size_t done = 0; !what && done < bytes.size();) {
    const ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
    if (n > 0)
      done += static_cast<std::size_t>(n);
    else if (n < 0 && errno != EINTR)
      what = "cannot write";
  }
  if (!what && ::fchmod(fd, mode_for(path)) != 0) what = "cannot set permissions";
  if (!what && ::fsync(fd) != 0) what = "cannot write";
  if (::close(fd) != 0 && !what) what = "cannot write";
  if (what) {
    error = std::string(what) + ": " + std::strerror(errno);
    ::unlink(name.data());
    return false;
  }
  temp = name.data();
  return true;
}

bool replace_file(const std::string& path, std::string_view bytes, std::string& error) {
  std::string temp;
  if (!write_beside(path, bytes, temp, error)) return false;
  if (std::rename(temp.c_str(), path.c_str()) != 0) {
    error = std::string("cannot replace: ") + std::strerror(errno);
    ::unlink(temp.c_str());
    return false;
  }
  return true;
}

}  // namespace nebhelp
