/*
 * Writes the help text under a temporary name, scans that copy and builds the index from the scan.
 * Both files are renamed to their final names only when the text was read and the build's
 * diagnostics let it pass; otherwise the temporary text is removed.
 */
#include "man/help_pair.h"

#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>

#include "authoring/help_scan.h"
#include "authoring/index_build.h"
#include "lookup/entry.h"
#include "lookup/index.h"
#include "system/files.h"

namespace nebhelp {

bool write_help_pair(const std::string& text, help_pair& written, diagnostics& problems) {
  std::string text_temp, index_temp, error;
  if (!write_beside(text_file_name, text, text_temp, error)) {
    problems.push_back({text_file_name, 0, error, false});
    return false;
  }
  help_text scanned;
  const bool read = read_help_text(text_temp, scanned, problems);
  // The scan read the temporary file, so the final name is put in before the index is built from
  // it.
  scanned.file = text_file_name;
  const index_build built = build_index(scanned);
  if (!read || !add_build_diagnostics(built, problems)) {
    problems.push_back(
        {"", 0, std::string(text_file_name) + " and " + index_file_name + " are left as they were",
         false});
    ::unlink(text_temp.c_str());
    return false;
  }
  // The index goes in last, so it is never older than its text.
  if (!write_beside(index_file_name, format_index(built.records, scanned.crlf), index_temp,
                    error) ||
      std::rename(text_temp.c_str(), text_file_name) != 0 ||
      std::rename(index_temp.c_str(), index_file_name) != 0) {
    // An empty error means that a rename failed, so errno is read here, before the unlinks can
    // change it.
    problems.push_back(
        {"", 0, "cannot write the help files: " + (error.empty() ? std::strerror(errno) : error),
         false});
    ::unlink(text_temp.c_str());
    if (!index_temp.empty()) ::unlink(index_temp.c_str());
    return false;
  }
  written = {scanned.size, built.records.size(), built.warnings.size()};
  return true;
}

}  // namespace nebhelp
