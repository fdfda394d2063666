// The folders of the user's help sets, named once: the imports write these
// and the search path orders them.
#pragma once

#include <string>
#include <string_view>

namespace nebhelp::set_folder {

inline constexpr char builtins[] = "builtins";        // the shells', one set a shell inside
inline constexpr char commands[] = "commands";        // man's sections 1, 8 and 6
inline constexpr char programming[] = "programming";  // sections 3 and 2, the POSIX pages
inline constexpr char conventions[] = "conventions";  // sections 5 and 7
inline constexpr char info[] = "info";                // the GNU info manuals
inline constexpr char python[] = "python";            // the Python library's manual
inline constexpr char cpp[] = "cpp";                  // the C++ reference

// The set of the language of code:LANG: C's is the programming set, C++'s
// (c++ or cpp) cpp, and any other language's the one of its name.
inline std::string of_language(std::string_view language) {
  if (language == "c") return programming;
  if (language == "c++") return cpp;
  return std::string(language);
}

}  // namespace nebhelp::set_folder
