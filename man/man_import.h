// Builds a help set from the man pages on this machine: one entry a page,
// rendered in parallel, then the index as nebhelp-index builds it.
#pragma once

#include <string>
#include <vector>

namespace nebhelp {

struct man_import_options {
  std::vector<std::string> sections = {"2", "3"};
  std::vector<std::string> pages;  // names such as "printf" or "printf(3)"; none for all
  bool progress = false;           // a bar on standard error
  bool verbose = false;            // each name the index skips, not only their count
  unsigned workers = 0;            // 0 for one a core
};

// Writes NEBHELP.TXT and NEBHELP.IDX in the current directory and reports on
// standard output and error under `program`. Gives 0, 1 when nothing could
// be imported or a page was not found, 2 when a file cannot be written.
// Ignores SIGPIPE, as the pages are fed to groff through pipes.
int import_man_pages(const char* program, const man_import_options& options);

// Whether a page name given by the user is one to pass on: a name of
// letters, digits and "_.:+@-", not starting with "-", and an optional
// "(section)".
bool valid_page_name(const std::string& page);
bool valid_section(const std::string& section);

}  // namespace nebhelp
