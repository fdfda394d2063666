// The files of the man pages that an import reads: found by section in the
// man trees, and followed through their links (".so" pages, symbolic links,
// the alternatives system's among them) to the sources they come down to.
#pragma once

#include <cstddef>
#include <string>
#include <utility>
#include <vector>

namespace nebhelp {

struct man_file {
  std::string path;
  std::string root;  // the man tree that holds it, for ".so" links
  std::string name;
  std::string section;
  bool may_link = false;  // a symbolic link, or small enough to be a ".so" page
  bool asked = false;     // named by the user
  std::string real;       // the source it comes down to after links
  std::string source;     // that source's bytes
  std::string problem;
  const char* cause = nullptr;  // of the problem, for the sum of the skips
};

// "printf(3)" as its name and section, {"printf", "3"}; the section is ""
// where none is written.
std::pair<std::string, std::string> split_page(const std::string& page);

// Which of the sections asked for takes a section: the first that names it
// alone, else the first of one character that it begins with ("3" takes
// 3type); npos when none does or it is left out.
std::size_t section_option(const std::string& section, const std::vector<std::string>& sections,
                           const std::vector<std::string>& left_out);

// Where a section comes among those asked for: the option that takes it,
// then man's order among the sections that one option takes.
std::pair<std::size_t, int> section_rank(const std::string& section,
                                         const std::vector<std::string>& sections,
                                         const std::vector<std::string>& left_out);

// The man trees that man reads, in its order.
std::vector<std::string> man_trees();

// The page files of the folders man1, man3... (by the first character of
// each section) of the trees, in the trees' order.
std::vector<man_file> list_man_files(const std::vector<std::string>& trees,
                                     const std::vector<std::string>& sections);

// The file of the page named "printf" or "printf(3)": of the sections asked
// for in their order (or of the section named, which must be one of them
// unless any_named), in the trees' order; the name as written, else without
// regard to case. npos when there is none.
std::size_t find_man_page(const std::vector<man_file>& files, const std::string& page,
                          const std::vector<std::string>& sections,
                          const std::vector<std::string>& left_out, bool any_named);

// Follows the file's links to its source, which it reads: real and source,
// or problem and cause.
void resolve_man_file(man_file& m);

// The name and section of the source a file comes down to, such as
// {"strcpy", "3"}.
std::pair<std::string, std::string> real_page(const man_file& m);

}  // namespace nebhelp
