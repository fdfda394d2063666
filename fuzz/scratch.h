// Fuzz targets that read help files by their fixed names work in a scratch
// directory, the current one only during a run, so libFuzzer's own paths
// stay as given.
#pragma once

#include <fcntl.h>
#include <unistd.h>

#include <cstdlib>
#include <fstream>
#include <string>
#include <string_view>

namespace nebhelp::fuzzing {

struct scratch {
  int home = -1;
  std::string dir;

  scratch() {
    char name[] = "/tmp/nebhelp-fuzz-XXXXXX";
    if (!::mkdtemp(name)) std::abort();
    dir = name;
    home = ::open(".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  }
  void enter() const {
    if (::chdir(dir.c_str()) != 0) std::abort();
  }
  void leave() const {
    if (::fchdir(home) != 0) std::abort();
  }
};

// Writes the file, or removes it when it is not to be there.
inline void put(const char* name, std::string_view bytes, bool present = true) {
  if (!present) {
    ::unlink(name);
    return;
  }
  std::ofstream(name, std::ios::binary | std::ios::trunc)
      .write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

}  // namespace nebhelp::fuzzing
