// The entries whose names or title hold given words, for a listing of what
// the help sets have on a subject; the names that begin with a word, for
// completion.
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

// Each name of the sets' indexes, as the lookup reads them, that begins with
// prefix (the same bytes, case and all) and leads to an entry: once, in path
// order and file order within each set. A builtin's name is given without
// the blank that ends it.
std::vector<std::string> names_beginning(const std::vector<help_set>& sets,
                                         std::string_view prefix);

// Whether a name is a command's option, as "cp -r" and "git commit --all" are.
bool option_name(std::string_view name);

}  // namespace nebhelp
