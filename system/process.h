// Runs an external program from an argument vector, never through a shell:
// bytes in on its standard input, its standard output back, within a deadline
// and an output limit past which it is killed.
#pragma once

#include <cstddef>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "system/landlock.h"

namespace nebhelp {

struct process_request {
  std::vector<std::string> argv{};         // argv[0] is looked up in PATH
  std::string_view input{};                // its standard input; /dev/null when empty
  std::vector<std::string> environment{};  // "NAME=value" added to ours, replacing the same names
  bool only_environment = false;           // environment alone, none of ours
  long long deadline_ms = 0;               // on monotonic_ms()
  std::size_t output_limit = 1 << 20;      // bytes of standard output
  // Where the kernel has Landlock, the program and all it starts can read
  // nothing else; elsewhere it runs as it would without.
  std::optional<confinement> confined{};
};

enum class process_end { exited, signalled, not_started, past_deadline, too_much_output };

struct process_result {
  process_end end = process_end::not_started;
  int status = -1;     // the exit status, when it exited
  std::string output;  // what it printed, also when it was stopped
  std::string errors;  // the end of what it wrote to its standard error
};

// Runs it in a process group of its own, so that the programs it starts are
// killed with it at the deadline or the limit. The group ends with this
// process too, however it ends, even by SIGKILL. Only the end of its standard
// error is kept, for the message of a failure. A caller that gives input ignores SIGPIPE, for a
// program that stops reading.
process_result run_process(const process_request& request);

// Whether it ran to the end with status 0.
inline bool succeeded(const process_result& result) {
  return result.end == process_end::exited && result.status == 0;
}

// The last lines (at most 4, and 512 bytes) of a program's standard error,
// on one line: "; " between them, tabs as blanks and other control bytes as
// \xNN, so none reaches a terminal; "" when it wrote only blanks.
std::string error_tail(std::string_view errors);

// Why a run of `program` gave nothing, as a message: it could not be
// started, did not finish within deadline_ms and was stopped, printed more
// than output_limit, was killed by a signal, or failed with its status and
// then what error_tail quotes; "" for one that succeeded.
std::string run_failure(const process_result& result, const std::string& program, int deadline_ms,
                        std::size_t output_limit);

// The file that run_process runs for argv0: looked up in our PATH (or
// /usr/bin:/bin without one) unless it holds a "/"; "" where none is found.
std::string program_path(const std::string& argv0);

// Kills the process groups of every run under way; safe in a signal handler.
void kill_running_processes();

// The shape in which hosts ask for commands, so tests can replay recorded answers.
using command_runner = std::function<std::optional<std::string>(const std::vector<std::string>&)>;

}  // namespace nebhelp
