// Runs an external program with an argument vector, never through a shell,
// feeding it bytes and collecting what it writes to standard output.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace nebhelp {

struct command_result {
  bool started = false;
  int status = -1;  // exit status, or -1 when it did not exit normally
  std::string output;
};

// argv[0] is looked up in PATH. env entries "NAME=value" are added to the
// environment (replacing the same names); its standard error is discarded.
command_result run_command(const std::vector<std::string>& argv,
                           const std::vector<std::string>& env, std::string_view input);

}  // namespace nebhelp
