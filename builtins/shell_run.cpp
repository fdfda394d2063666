#include "builtins/shell_run.h"

#include <cstdlib>

#include "system/clock.h"
#include "system/process.h"

namespace nebhelp {
namespace {

// Far more than every builtin's help together (about 200 KB for bash).
constexpr std::size_t largest_output = 16 << 20;

}  // namespace

shell_read run_shell(std::vector<std::string> argv, std::vector<std::string> environment,
                     int deadline_ms, std::string& output, diagnostics& problems) {
  const std::string program = argv.front();
  // Nothing else of the caller's: an exported function in place of a
  // builtin, SHELLOPTS or BASH_ENV would run in the shell.
  for (const char* kept : {"PATH", "HOME", "MANPATH"})
    if (const char* value = std::getenv(kept))
      environment.push_back(std::string(kept) + "=" + value);
  environment.push_back("LC_ALL=C.UTF-8");
  process_result run = run_process({.argv = std::move(argv),
                                    .environment = std::move(environment),
                                    .only_environment = true,
                                    .deadline_ms = monotonic_ms() + deadline_ms,
                                    .output_limit = largest_output});
  if (run.end == process_end::not_started) {
    problems.push_back({"", 0, program + " is not installed", false});
    return shell_read::not_installed;
  }
  if (std::string why = run_failure(run, program, deadline_ms, largest_output); !why.empty()) {
    problems.push_back({"", 0, std::move(why), false});
    return shell_read::failed;
  }
  output = std::move(run.output);
  return shell_read::done;
}

}  // namespace nebhelp
