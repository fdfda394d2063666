// zsh's builtins, from its own manual: zshbuiltins(1), rendered as the man
// import renders a page, split at the items of its list of builtins.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "authoring/code_page.h"
#include "builtins/shell_entry.h"
#include "builtins/shell_run.h"

namespace nebhelp {

// The page's source with a mark before the tag of each item of its list of
// builtins, "SHELL BUILTIN COMMANDS", for zsh_entries to find in the page
// rendered from it.
std::string marked_items(std::string_view source);

// One entry for each item that marked_items marked whose name is one of
// `builtins`, from the page rendered from its source: an item is its tags
// (synopsis lines) and the text under them. A further tag names the entry
// too where it begins with one of `builtins` ("[" under "test"), not where
// it is another form of the same builtin ("job ... &" under "bg"). Control
// bytes dropped are added to dropped.
std::vector<shell_entry> zsh_entries(std::string_view page,
                                     const std::vector<std::string>& builtins,
                                     std::size_t& dropped);

// The builtin names of the zsh on the PATH and its zshbuiltins(1) rendered,
// each step within deadline_ms. Without that page, zsh counts as not installed.
shell_read read_zsh_builtins(int deadline_ms, const code_page_converter& to_cp437,
                             std::string& page, std::vector<std::string>& builtins,
                             diagnostics& problems);

}  // namespace nebhelp
