// One builtin or keyword of a shell as a help entry, as each shell's reader
// gives it to the import.
#pragma once

#include <string>
#include <vector>

namespace nebhelp {

struct shell_entry {
  std::string head;                // as the shell's documentation names it: "cd", "[[ ... ]]"
  std::string kind;                // "builtin" or "keyword"
  std::vector<std::string> names;  // its own name first, then others that lead to it
  std::string description;         // one line, such as "Change the shell working directory."
  std::string body;                // code page 437 lines of at most 78 characters
};

}  // namespace nebhelp
