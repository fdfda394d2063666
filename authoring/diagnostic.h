// What the authoring tools find in a help file: a place (file and line) and a
// message, printed by the programs as "nebhelp-index: NEBHELP.TXT:12: ...".
#pragma once

#include <string>
#include <vector>

namespace nebhelp {

struct diagnostic {
  std::string file;
  int line = 0;  // 1-based; 0 for the file as a whole
  std::string message;
  bool warning = false;  // printed with "warning: "; does not stop the tool
};

using diagnostics = std::vector<diagnostic>;

// "program: file:line: [warning: ]message", without a line number when line is 0.
std::string format_diagnostic(const char* program, const diagnostic& d);

// Writes each to standard error.
void print_diagnostics(const char* program, const diagnostics& list);

}  // namespace nebhelp
