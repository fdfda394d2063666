#include "builtins/shell_run.h"

#include "system/clock.h"
#include "system/process.h"

namespace nebhelp {
namespace {

// Far more than every builtin's help together (about 200 KB for bash).
constexpr std::size_t largest_output = 16 << 20;

std::string seconds(int ms) {
  return ms % 1000 == 0 ? std::to_string(ms / 1000) + " s" : std::to_string(ms) + " ms";
}

}  // namespace

shell_read run_shell(std::vector<std::string> argv, std::vector<std::string> environment,
                     int deadline_ms, std::string& output, std::string& why) {
  const std::string program = argv.front();
  environment.push_back("LC_ALL=C.UTF-8");
  process_result run = run_process({.argv = std::move(argv),
                                    .environment = std::move(environment),
                                    .deadline_ms = monotonic_ms() + deadline_ms,
                                    .output_limit = largest_output});
  switch (run.end) {
    case process_end::not_started:
      why = program + " is not installed";
      return shell_read::not_installed;
    case process_end::past_deadline:
      why = program + " did not finish within " + seconds(deadline_ms) + " and was stopped";
      return shell_read::failed;
    case process_end::too_much_output:
      why = program + " printed more than " + std::to_string(largest_output >> 20) + " MB";
      return shell_read::failed;
    case process_end::signalled:
      why = program + " failed (killed by a signal)";
      return shell_read::failed;
    case process_end::exited:
      break;
  }
  if (run.status != 0) {
    why = program + " failed (status " + std::to_string(run.status) + ")";
    return shell_read::failed;
  }
  output = std::move(run.output);
  return shell_read::done;
}

}  // namespace nebhelp
