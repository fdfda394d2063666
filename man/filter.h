// Runs an external program as a filter, from an argument vector and never
// through a shell: bytes in on its standard input, its standard output back.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace nebhelp {

struct filter_result {
  bool started = false;
  int status = -1;  // exit status, or -1 when it did not exit normally
  std::string output;
};

// argv[0] is looked up in PATH. env entries "NAME=value" are added to the
// environment (replacing the same names); its standard error is discarded.
filter_result run_filter(const std::vector<std::string>& argv, const std::vector<std::string>& env,
                         std::string_view input);

}  // namespace nebhelp
