// The user's man sets, which a plain nebhelp-man makes in the user's data
// directory, and which of them each page named on its own goes to.
#pragma once

#include <string>
#include <vector>

#include "man/man_files.h"
#include "system/diagnostic.h"

namespace nebhelp {

// A set of the user's: its folder in the data directory, and what it imports.
struct man_set {
  const char* folder;
  std::vector<std::string> sections;
  std::vector<std::string> left_out;
};

// The commands (1, 8, 6), the programming set (3, 2, then the POSIX pages;
// not the Perl modules, whose Git(3pm) would hide git(1)) and the
// conventions (5 and 7: file formats, overviews and conventions).
const std::vector<man_set>& user_man_sets();

// Every section that one of the user's sets takes, which is where the pages
// named are looked for.
std::vector<std::string> user_man_sections();

// Where the pages named go, for each of user_man_sets() in turn: the pages
// that its sections hold (a page that two sets hold goes to both, as
// printf(1) and printf(3) do), and the sections among those named by
// --section that it takes, where to look for them. A set that takes none of
// the sections named gets no page.
struct page_placement {
  std::vector<std::vector<std::string>> pages;
  std::vector<std::vector<std::string>> page_sections;
  // A section named that no set takes, a page that no set holds: the pages
  // are then not to be added at all.
  diagnostics problems;
};

// Places the pages among the files listed (list_man_files of the sections
// above) as each set's import finds them.
page_placement place_pages(const std::vector<man_file>& files,
                           const std::vector<std::string>& pages,
                           const std::vector<std::string>& sections);

}  // namespace nebhelp
