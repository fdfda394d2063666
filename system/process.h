// Runs an external command from an argument vector, never through a shell,
// and takes what it prints, within a deadline.
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace nebhelp {

// What a command printed on standard output, or none when it could not be
// started, failed, printed more than a screen's worth or was still running at
// deadline_ms (monotonic_ms), when it is killed.
std::optional<std::string> run_command(const std::vector<std::string>& argv, long long deadline_ms);

// The shape in which hosts ask for commands, so tests can replay recorded answers.
using command_runner = std::function<std::optional<std::string>(const std::vector<std::string>&)>;

}  // namespace nebhelp
