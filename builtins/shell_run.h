// A shell, or a tool the shells' import needs, run from an argument vector
// within a deadline, in the C locale's UTF-8 so that its text is English,
// with only PATH, HOME and MANPATH of the caller's environment.
#pragma once

#include <string>
#include <vector>

#include "system/diagnostic.h"

namespace nebhelp {

// How a shell's builtins could be read: all of them, none because the shell
// (or its manual) is not installed, or none because it failed.
enum class shell_read { done, not_installed, failed };

// Its standard output when it ran to the end with status 0; else a diagnostic
// saying why ("zsh is not installed", "bash did not finish within 10 s and
// was stopped"). The readers of each shell below give none or failed alike.
shell_read run_shell(std::vector<std::string> argv, std::vector<std::string> environment,
                     int deadline_ms, std::string& output, diagnostics& problems);

}  // namespace nebhelp
