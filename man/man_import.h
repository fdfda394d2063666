// Builds a help set from the man pages on this machine: one entry a page,
// and for a command's page one for each option it describes, rendered in
// parallel, then the index as nebhelp-index builds it.
#pragma once

#include <cstddef>
#include <functional>
#include <semaphore>
#include <string>
#include <vector>

#include "authoring/help_pair.h"
#include "system/diagnostic.h"

namespace nebhelp {

struct man_import_options {
  // In the order that decides which page a name shared between sections
  // leads to: by default the C library, in the order man looks. A section
  // of one character takes those that begin with it ("3" takes 3type), but
  // for those named on their own.
  std::vector<std::string> sections = {"3", "2"};
  std::vector<std::string> left_out;  // sections that none of them takes, such as 3pm
  std::vector<std::string> pages;     // names such as "printf" or "printf(3)"; none for all
  // Where a page named without its section is looked for, in this order;
  // none for the sections above.
  std::vector<std::string> page_sections;
  std::vector<std::string> roots;  // the man trees to read; none for those man reads
  // Where the set is written, which holds it already for a merge; "" for
  // the current directory. The diagnostics name its files with it.
  std::string directory;
  // Adds the pages to the set in the directory, in place of their
  // old entries, and keeps its other entries: a set with a record. A page
  // that its sections do not hold is then no fault; `found` tells.
  bool merge = false;
  bool record = false;   // writes the record beside the pair, which a later merge needs
  unsigned workers = 0;  // 0 for one a core
  // Shared by imports that run side by side, so that together they run no
  // more jobs at once than it holds: each piece of work takes one while it
  // runs. None for no limit but the workers.
  std::counting_semaphore<>* jobs = nullptr;
  // How many pages share one groff run at most; 1 renders each alone. The
  // environment's NEBHELP_MAN_PAGES_A_RUN, where set, decides instead.
  std::size_t pages_a_run = 48;
  // Called now and then while the pages are rendered, and once at the end; may be empty.
  std::function<void(std::size_t done, std::size_t total)> progress;
};

struct man_import_report {
  std::size_t imported = 0;  // pages
  std::size_t options = 0;   // entries of one option of a command
  std::size_t kept = 0;      // pages of the set as it was, kept by a merge
  std::size_t aliases = 0;   // files that lead to a page imported (links)
  std::size_t skipped = 0;
  // The pages skipped by cause ("could not be rendered"), in the order the
  // causes first came, and each page skipped as "FILE: skipped: why".
  std::vector<std::pair<std::string, std::size_t>> skip_causes;
  diagnostics skipped_pages;
  std::vector<std::string> found;  // the pages asked for that were found
  bool pair_written = false;       // the new pair replaced the old one
  help_pair written;
};

// Writes NEBHELP.TXT and NEBHELP.IDX in the options' directory. The index
// holds the names of each page's NAME line, a command of several words as
// one name, the names of the links that lead to the page, and "grep -r" for
// each option paragraph of a page of section 1 or 8. Adds the index's
// warnings and what failed to `problems`; the pages skipped are in the
// report. False when a page asked for was not found (but with merge),
// nothing could be imported, the set cannot be merged with or a file cannot
// be written. Ignores SIGPIPE, as the pages are fed to groff through pipes.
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

// How many jobs imports side by side may run at once: as many as asked for
// (0 for one a core), but no more than the cores this process may use.
unsigned job_count(unsigned requested);

}  // namespace nebhelp
