// nebhelp-index on any help text: --check finds no fault in the index it
// builds that the build did not already warn of, and every name in it,
// looked up as a topic, finds its own entry (or its earlier case twin's).
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <map>
#include <string>

#include "authoring/index_build.h"
#include "authoring/index_check.h"
#include "fuzz/scratch.h"
#include "lookup/index.h"
#include "lookup/topic.h"
#include "services/console.h"
#include "services/memory_host.h"

namespace {

using nebhelp::fuzzing::put;

// A fault at a place where the text's notes or the build's warnings already
// pointed, such as an entry whose only name had to be skipped.
bool foretold(const nebhelp::diagnostic& d, const nebhelp::help_text& text,
              const nebhelp::diagnostics& warnings) {
  for (const auto* list : {&text.notes, &warnings})
    for (const auto& said : *list)
      if (said.file == d.file && said.line == d.line) return true;
  return false;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* bytes, std::size_t size) {
  static const nebhelp::fuzzing::scratch files;
  files.enter();
  put("NEBHELP.TXT", {reinterpret_cast<const char*>(bytes), size});
  nebhelp::help_text text;
  nebhelp::diagnostics problems;
  if (!nebhelp::read_help_text("NEBHELP.TXT", text, problems)) std::abort();
  const nebhelp::index_build built = nebhelp::build_index(text);
  if (built.errors.empty()) {
    put("NEBHELP.IDX", nebhelp::format_index(built.records, text.crlf));
    nebhelp::diagnostics faults;
    if (!nebhelp::check_index("NEBHELP.TXT", "NEBHELP.IDX", faults)) std::abort();
    for (const auto& f : faults)
      if (!f.warning && !foretold(f, text, built.warnings)) std::abort();
    nebhelp::memory_host host(nebhelp::blank_screen(80, 25, ' ', 0x07), {});
    nebhelp::init_console(host);
    // Names that differ only in case are records apart, for the integrations'
    // case-aware lookup; the exact rule folds case, so the first of them wins.
    std::map<std::string, std::int64_t> first_of_folded;
    for (const auto& record : built.records) {
      if (record.name.size() > nebhelp::line_topic_limit) std::abort();
      const std::int64_t wanted =
          first_of_folded.try_emplace(nebhelp::folded(record.name), record.number).first->second;
      std::strcpy(nebhelp::topic, record.name.c_str());
      if (nebhelp::find_topic() != wanted + 1) std::abort();
    }
  }
  files.leave();
  return 0;
}
