// fish's builtins, from its own manual: the page that fish ships for each
// builtin, rendered as the man import renders a page.
#pragma once

#include <string>
#include <vector>

#include "authoring/code_page.h"
#include "builtins/shell_entry.h"
#include "builtins/shell_run.h"
#include "system/diagnostic.h"

namespace nebhelp {

// The builtins that the fish on the PATH lists, one entry for each that has a
// page in its data directory; the other names of an entry that have no page
// of their own ("." of "source", the keyword "in" of "for") name it too. A page that cannot
// be read or rendered is added to skipped.
shell_read read_fish_builtins(int deadline_ms, const code_page_converter& to_cp437,
                              std::vector<shell_entry>& entries, diagnostics& skipped,
                              diagnostics& problems);

}  // namespace nebhelp
