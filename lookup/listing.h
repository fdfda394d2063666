// The entries whose names or title hold given words, for a listing of what
// the help sets have on a subject.
#pragma once

#include <string>
#include <vector>

#include "lookup/sets.h"

namespace nebhelp {

struct listed_entry {
  std::size_t set;
  std::vector<std::string> names;  // its index names, in file order
  std::string title;               // as the display reads it
  std::string section;             // a man page's, as its heading "CP(1)" gives it; or ""
};

// Each entry once, set by set in path order and in the order of its first
// name within each, whose names and title together hold every word (letters
// without regard to case). The entries of single options ("cp -r"), all of
// whose names are a command and an option, only with_options.
std::vector<listed_entry> entries_holding(const std::vector<help_set>& sets,
                                          const std::vector<std::string>& words,
                                          bool with_options = true);

// Whether a name is a command's option, as "cp -r" and "git commit --all" are.
bool option_name(std::string_view name);

}  // namespace nebhelp
