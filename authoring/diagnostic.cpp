/*
 * Turns diagnostics into text and writes them to standard error, one to a line, in the order of
 * the list.
 */
#include "authoring/diagnostic.h"

#include <cstdio>

namespace nebhelp {

std::string format_diagnostic(const char* program, const diagnostic& d) {
  std::string out = std::string(program) + ": " + d.file;
  if (d.line > 0) out += ":" + std::to_string(d.line);
  return out + (d.warning ? ": warning: " : ": ") + d.message;
}

void print_diagnostics(const char* program, const diagnostics& list) {
  for (const diagnostic& d : list)
    std::fprintf(stderr, "%s\n", format_diagnostic(program, d).c_str());
}

}  // namespace nebhelp
