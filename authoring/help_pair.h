// Writes a help set's two files, NEBHELP.TXT and its NEBHELP.IDX, as one: a
// failure at any step leaves the old pair whole.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "authoring/index_build.h"
#include "system/diagnostic.h"

namespace nebhelp {

// What write_help_pair wrote.
struct help_pair {
  std::int64_t text_bytes = 0;
  std::size_t names = 0;
  std::size_t warnings = 0;  // the names skipped, among the diagnostics
};

// Writes a new help text and its index as a pair in the directory (for "",
// the current one), whose diagnostics name the files with it:
// the text is read back as nebhelp reads it, and only a sound index lets the
// new pair replace the old. Adds the build's warnings and errors; false, with
// the old pair as it was and no temporary file left, when the text has errors
// or a file cannot be written. The index holds the names that names_of gives,
// when it is given, and else those of the name rule.
bool write_help_pair(const std::string& text, help_pair& written, diagnostics& problems,
                     const entry_names_of& names_of = nullptr, const std::string& directory = "");

// write_help_pair for an import that names its entries itself: names holds
// those of each entry, in the order of the text. With no entry it writes
// nothing and adds "NOTHING; NEBHELP.TXT and NEBHELP.IDX are left as they
// were" (NOTHING such as "no page to import").
bool write_imported_pair(const std::string& text,
                         const std::vector<std::vector<std::string>>& names,
                         std::string_view nothing, help_pair& written, diagnostics& problems,
                         const std::string& directory = "");

// For an import one of whose inputs failed, which writes nothing so that
// nothing of the old set is lost: adds "WHY; NEBHELP.TXT and NEBHELP.IDX
// are left as they were".
void keep_old_pair(std::string_view why, diagnostics& problems);

}  // namespace nebhelp
