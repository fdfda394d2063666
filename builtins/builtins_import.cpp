/*
 * Gathers the entries of each shell in the order of the options and merges them into one help text
 * with a parallel list of lookup names. A set of folded names, shared across the shells, gives a
 * name to the first shell that claims it. The pair is written once, after the last shell, and not
 * at all if a shell failed or was read but gave no entry.
 */
#include "builtins/builtins_import.h"

#include <algorithm>
#include <csignal>
#include <set>

#include "authoring/code_page.h"
#include "authoring/entry_lines.h"
#include "authoring/help_names.h"
#include "builtins/bash_help.h"
#include "builtins/fish_builtins.h"
#include "builtins/zsh_builtins.h"
#include "system/import_signals.h"

namespace nebhelp {
namespace {

// The output of bash and zsh is parsed only after a complete read, so a failed one leaves entries
// empty; fish's reader fills them itself, and any other shell name ends up there.
shell_read read_shell(const std::string& shell, int deadline_ms,
                      const code_page_converter& to_cp437, std::vector<shell_entry>& entries,
                      builtins_report& report, diagnostics& said) {
  std::string output;
  if (shell == "bash") {
    const shell_read read = read_bash_help(deadline_ms, output, said);
    if (read == shell_read::done) entries = bash_entries(output, to_cp437, report.control_bytes);
    return read;
  }
  if (shell == "zsh") {
    std::vector<std::string> builtins;
    const shell_read read = read_zsh_builtins(deadline_ms, to_cp437, output, builtins, said);
    if (read == shell_read::done) entries = zsh_entries(output, builtins, report.control_bytes);
    return read;
  }
  return read_fish_builtins(deadline_ms, to_cp437, entries, report.skipped, said);
}

}  // namespace

bool import_builtins(const builtins_options& options, builtins_report& report,
                     diagnostics& problems) {
  std::signal(SIGPIPE, SIG_IGN);  // the pages are fed to groff through pipes
  clean_up_on_signals();
  use_transliterating_locale();
  code_page_converter to_cp437 = open_code_page_converter("UTF-8");
  if (!usable(to_cp437)) {
    problems.push_back({"", 0, "iconv has no converter from UTF-8 to code page 437", false});
    return false;
  }
  // A shell that is not installed leaves this true, so the others are still written.
  bool all_read = true;
  std::string text;
  std::vector<std::vector<std::string>> entry_names;
  std::set<std::string> taken;  // name keys
  for (const std::string& shell : options.shells) {
    shell_count count;
    count.shell = shell;
    std::vector<shell_entry> entries;
    // Fresh for each shell, so that the last message is this shell's own; it reaches problems only
    // on failure.
    diagnostics said;  // why it gave none, which names the shell
    const shell_read read = read_shell(shell, options.deadline_ms, to_cp437, entries, report, said);
    count.installed = read != shell_read::not_installed;
    if (!said.empty()) count.why = said.back().message;
    if (read == shell_read::failed) {
      problems.insert(problems.end(), said.begin(), said.end());
      all_read = false;
    } else if (read == shell_read::done && entries.empty()) {
      problems.push_back({"", 0, shell + " gave no builtin", false});
      all_read = false;
    }
    for (shell_entry& e : entries) {
      std::vector<std::string> names;
      // With bash before zsh, "cd " goes to bash and zsh's entry loses it; an entry left with no
      // name is dropped, as no lookup could reach it.
      for (const std::string& name : e.names)
        if (const std::string word = name + " ";
            name_can_match(word) && taken.insert(folded(word)).second)
          names.push_back(word);
      if (names.empty()) {
        ++count.left_out;
        continue;
      }
      // Text and names grow together, one list of names for each "#" title.
      text += "#" + entry_title(e.head + " (" + shell + " " + e.kind + ")", e.description) + "\n" +
              e.body;
      entry_names.push_back(std::move(names));
      ++count.entries;
    }
    report.entries += count.entries;
    report.shells.push_back(std::move(count));
  }
  // Its builtins would be gone from the set.
  if (!all_read) {
    keep_old_pair("a shell gave nothing", problems);
    return false;
  }
  report.pair_written = write_imported_pair(text, entry_names, "no shell gave a builtin to import",
                                            report.written, problems, options.directory);
  return report.pair_written;
}

}  // namespace nebhelp
