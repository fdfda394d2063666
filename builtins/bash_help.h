// bash's builtins and keywords, from the bash on the PATH itself: `help -m`
// for each name that `compgen -b` and `compgen -k` list.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "authoring/code_page.h"
#include "builtins/shell_entry.h"
#include "builtins/shell_run.h"

namespace nebhelp {

// The script that bash runs: for each name a line of 0x01, the kind ("b" or
// "k") and the name, then what `help -m` prints for it (nothing for a keyword
// without help, such as "then").
extern const char* const bash_help_script;

// The script's output as entries, the help of each turned into code page
// 437 and fitted: the names that have help, in bash's order, and the
// keywords without help of their own as names of the compound command they
// belong to ("fi" of "if", "done" of "for"). Control bytes dropped are added
// to dropped.
std::vector<shell_entry> bash_entries(std::string_view output, const code_page_converter& to_cp437,
                                      std::size_t& dropped);

// Runs bash, without its startup files, within deadline_ms.
shell_read read_bash_help(int deadline_ms, std::string& output, diagnostics& problems);

}  // namespace nebhelp
