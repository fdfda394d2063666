// Builds a help set from the GNU info manuals on this machine: one entry a
// node, named by the manuals' directory entries and index terms, and by its
// own name where none of those names it.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

#include "authoring/help_pair.h"
#include "system/diagnostic.h"

namespace nebhelp {

// How long one manual may take to read, the most lines of a node kept, and
// the most bytes that a manual's files, main file and parts, unpack to: far
// above the largest manual shipped (the Python library's, some 15 MB).
inline constexpr int manual_deadline_ms = 10'000;
inline constexpr std::size_t node_line_limit = 10'000;
inline constexpr std::size_t manual_byte_limit = 256 << 20;

struct info_import_options {
  // Names such as "coreutils", or files (a path with a "/"); none for every
  // manual in the folders.
  std::vector<std::string> manuals{};
  std::vector<std::string> folders{};  // where manuals are looked for, in order
  // The manuals that the set in the current directory holds are imported
  // again with those named, so that naming one adds it to the set.
  bool keep_others = false;
  // With no manual named, the Python library's manuals are left out: they
  // make a set of their own.
  bool python_apart = false;
  int deadline_ms = manual_deadline_ms;
  std::size_t line_limit = node_line_limit;
  std::size_t byte_limit = manual_byte_limit;
};

struct info_import_report {
  std::size_t manuals = 0;  // imported
  std::size_t nodes = 0;    // in the set
  std::size_t unnamed = 0;  // nodes left out, with no name to find them by that is free
  diagnostics notes;        // what the manuals hold that a reader would miss: warnings
  diagnostics left_out;     // manuals not imported, each with why
  bool pair_written = false;
  help_pair written;
};

// The folders of INFOPATH, colon-separated, where an empty element stands
// for the default folders; those alone without it: /usr/local/share/info,
// /usr/share/info.
std::vector<std::string> info_folders(const char* infopath);

// The newest of the Python library's manuals in the folders ("python3.11"),
// which the package python3-doc installs; "" for none.
std::string python_manual(const std::vector<std::string>& folders);

// A manual's name as the user may give it: letters, digits and "._+-", not
// starting with "-" or "."; or a path, which holds a "/".
bool valid_manual_name(const std::string& manual);

// Writes NEBHELP.TXT and NEBHELP.IDX in the current directory. A name that
// several manuals give leads to the first manual's node, in the order of
// their names, directory entries before index terms; a term that several
// nodes of one manual share, to the first of them. False, with why in
// problems, when a manual named cannot be imported, none can, or the pair
// cannot be written; the old pair is then kept.
bool import_info_manuals(const info_import_options& options, info_import_report& report,
                         diagnostics& problems);

}  // namespace nebhelp
