// nebhelp-index --check on any pair of files: it reports, it never fails.
// The input is the help text, the bytes 1, 2, 3, then the index.
#include <cstdint>
#include <cstdlib>
#include <string>

#include "authoring/index_check.h"
#include "fuzz/scratch.h"

using nebhelp::fuzzing::put;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* bytes, std::size_t size) {
  std::string_view input(reinterpret_cast<const char*>(bytes), size);
  const std::size_t cut = input.find("\x01\x02\x03");
  static const nebhelp::fuzzing::scratch files;
  files.enter();
  put("NEBHELP.TXT", input.substr(0, cut));
  put("NEBHELP.IDX", cut == input.npos ? std::string_view() : input.substr(cut + 3));
  nebhelp::diagnostics faults;
  if (!nebhelp::check_index("NEBHELP.TXT", "NEBHELP.IDX", faults)) std::abort();
  for (const auto& f : faults)
    if (f.message.empty() || (f.file != "NEBHELP.TXT" && f.file != "NEBHELP.IDX")) std::abort();
  files.leave();
  return 0;
}
