// Builds the help set of the shells' builtins and keywords: bash's from the
// bash on the PATH, zsh's and fish's from their manuals where they are
// installed, one entry each, titled with its shell.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

#include "authoring/help_pair.h"
#include "system/diagnostic.h"

namespace nebhelp {

// How long each shell, and each page rendered, may take.
inline constexpr int shell_deadline_ms = 10'000;

struct builtins_options {
  // In the order that decides which shell a name that two share leads to
  // (shell_order's).
  std::vector<std::string> shells{};
  int deadline_ms = shell_deadline_ms;
  std::string directory{};  // where the set is written; "" for the current directory
};

struct shell_count {
  std::string shell;
  std::size_t entries = 0;   // in the set
  std::size_t left_out = 0;  // all of whose names an earlier shell has
  bool installed = true;
  std::string why;  // why it gave none, when it gave none
};

struct builtins_report {
  std::vector<shell_count> shells;  // in the order of the import
  std::size_t entries = 0;
  std::size_t control_bytes = 0;  // dropped from the shells' text
  diagnostics skipped;            // pages that could not be rendered
  bool pair_written = false;
  help_pair written;
};

// Writes NEBHELP.TXT and NEBHELP.IDX of the builtins in the options'
// directory. Each name ends in a blank, so that it finds only the whole word
// ("kill -9", not "killall"): the set comes before the commands. False, with
// why in problems, when a shell that is installed could not be read (what the
// others gave is still written) or none gave anything.
bool import_builtins(const builtins_options& options, builtins_report& report,
                     diagnostics& problems);

}  // namespace nebhelp
