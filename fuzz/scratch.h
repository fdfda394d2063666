// Fuzz targets that read help files by their fixed names work in a scratch
// directory, the current one only during a run, so libFuzzer's own paths
// stay as given.
#pragma once

#include <fcntl.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <string_view>
#include <vector>

namespace nebhelp::fuzzing {

struct scratch {
  int home = -1;
  std::string dir;

  // Under $TMPDIR where it is set: a run ended by a finding skips the
  // destructor, and run_target.sh removes what it leaves there.
  scratch() {
    const char* tmp = std::getenv("TMPDIR");
    std::string name = std::string(tmp && *tmp ? tmp : "/tmp") + "/nebhelp-fuzz-XXXXXX";
    if (!::mkdtemp(name.data())) std::abort();
    dir = name;
    home = ::open(".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  }
  scratch(const scratch&) = delete;
  scratch& operator=(const scratch&) = delete;
  ~scratch() {
    std::error_code ignored;
    std::filesystem::remove_all(dir, ignored);
    ::close(home);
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

// The four parts of a run's input after its header, parted by the bytes 1,
// 2, 3; parts that the input lacks are empty.
inline std::vector<std::string_view> parts_of(std::string_view rest) {
  std::vector<std::string_view> parts;
  for (std::size_t cut; parts.size() < 3 && (cut = rest.find("\x01\x02\x03")) != rest.npos;) {
    parts.push_back(rest.substr(0, cut));
    rest.remove_prefix(cut + 3);
  }
  parts.push_back(rest);
  parts.resize(4);
  return parts;
}

}  // namespace nebhelp::fuzzing
