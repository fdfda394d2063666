// Builds a help set from the man pages on this machine: one entry a page,
// rendered in parallel, then the index as nebhelp-index builds it.
#pragma once

#include <cstddef>
#include <functional>
#include <string>
#include <vector>

#include "authoring/help_pair.h"
#include "system/diagnostic.h"

namespace nebhelp {

struct man_import_options {
  // In the order that decides which page a name shared between sections
  // leads to: by default the C library, in the order man looks.
  std::vector<std::string> sections = {"3", "2"};
  std::vector<std::string> pages;  // names such as "printf" or "printf(3)"; none for all
  unsigned workers = 0;            // 0 for one a core
  // Called now and then while the pages are rendered, and once at the end; may be empty.
  std::function<void(std::size_t done, std::size_t total)> progress;
};

struct man_import_report {
  std::size_t imported = 0;
  std::size_t aliases = 0;  // files that lead to a page imported (links)
  std::size_t skipped = 0;
  // The pages skipped by cause ("could not be rendered"), in the order the
  // causes first came, and each page skipped as "FILE: skipped: why".
  std::vector<std::pair<std::string, std::size_t>> skip_causes;
  diagnostics skipped_pages;
  bool pair_written = false;  // the new pair replaced the old one
  help_pair written;
};

// Writes NEBHELP.TXT and NEBHELP.IDX in the current directory, the index
// with the names of each page's NAME line, a command of several words as
// one name. Adds the index's warnings and what failed to `problems`; the
// pages skipped are in the report. False
// when a page asked for was not found, nothing could be imported or a file
// cannot be written. Ignores SIGPIPE, as the pages are fed to groff through
// pipes.
bool import_man_pages(const man_import_options& options, man_import_report& report,
                      diagnostics& problems);

// Whether a page name given by the user is one to pass on: a name of
// letters, digits and "_.:+@-", not starting with "-", and an optional
// "(section)".
bool valid_page_name(const std::string& page);
bool valid_section(const std::string& section);

// How many pages are rendered at once: as many as asked for (0 for one a
// core), but no more than the cores or the pages, and at least one.
unsigned worker_count(unsigned requested, std::size_t pages, unsigned cores);

}  // namespace nebhelp
