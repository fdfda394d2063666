// nebhelp-index --check on any pair of files: it reports, it never fails.
// The input is the help text, the bytes 1, 2, 3, then the index.
#include <fcntl.h>
#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <string>

#include "tools/index_check.h"

namespace {

// Descriptor of the starting directory, held open so each run can return with fchdir and
// libFuzzer's relative paths still resolve between runs.
int home = -1;
std::string scratch;

void put(const char* name, std::string_view bytes) {
  std::ofstream(name, std::ios::binary | std::ios::trunc)
      .write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  // A writable array, because mkdtemp replaces the X's in place with the name it created.
  char dir[] = "/tmp/nebhelp-fuzz-XXXXXX";
  if (!::mkdtemp(dir)) std::abort();
  scratch = dir;
  home = ::open(".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* bytes, std::size_t size) {
  std::string_view input(reinterpret_cast<const char*>(bytes), size);
  // Without the mark, cut is npos: the whole input becomes the help text and the index is written
  // empty. For "ab", the mark and "cd", cut is 2 and the index starts at offset 5.
  const std::size_t cut = input.find("\x01\x02\x03");
  if (::chdir(scratch.c_str()) != 0) std::abort();
  put("NEBHELP.TXT", input.substr(0, cut));
  put("NEBHELP.IDX", cut == input.npos ? std::string_view() : input.substr(cut + 3));
  nebhelp::diagnostics faults;
  std::string error;
  if (!nebhelp::find_faults("NEBHELP.TXT", "NEBHELP.IDX", faults, error)) std::abort();
  for (const auto& f : faults)
    if (f.message.empty() || (f.file != "NEBHELP.TXT" && f.file != "NEBHELP.IDX")) std::abort();
  if (::fchdir(home) != 0) std::abort();
  return 0;
}
