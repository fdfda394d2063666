// Builds a help set from text that a project already has: Markdown files,
// an entry at each heading, and folders of files, an entry each.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

#include "authoring/help_pair.h"
#include "system/diagnostic.h"

namespace nebhelp {

struct text_import_report {
  std::size_t files = 0;          // read
  std::size_t entries = 0;        // in the set
  std::size_t unnamed = 0;        // entries left out, with no name free to find them by
  std::size_t control_bytes = 0;  // dropped from the text
  std::size_t not_text = 0;       // files of a folder left out, such as its pictures
  diagnostics left_out;           // files of a folder that could not be read (warnings)
  bool pair_written = false;
  help_pair written;
};

// Writes NEBHELP.TXT and NEBHELP.IDX in the current directory from the
// sources, in their order: a file is read as Markdown, an entry at each of
// its headings (the text before the first is an entry named by the file's
// name); a folder gives an entry for each text file under it, named by the
// file's name and by that name up to its first ".", in the order of their
// paths, hidden ones and those that are not text left out. Titles say where the text comes from. A
// name that two entries give leads to the first. `shown` names each source in messages and titles,
// as the user gave it. False, with why in problems, when a source cannot be read, none gives an
// entry, or the pair cannot be written; the old pair is then kept.
bool import_text_files(const std::vector<std::string>& sources,
                       const std::vector<std::string>& shown, text_import_report& report,
                       diagnostics& problems);

}  // namespace nebhelp
