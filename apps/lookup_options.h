// The options of the help lookup that nebhelp and nebhelp-preview share, and
// the run and the help sets they make, so that a preview with the same
// options shows what a user of nebhelp sees.
#pragma once

#include <CLI/CLI.hpp>
#include <functional>
#include <string>

#include "lookup/run.h"

namespace nebhelp::cli {

struct lookup_options {
  std::string line, directory, context, next_key, shell, in;
  bool hints = false, whole_words = false, viewer = false, integrated = false;
};

// LANG of "code:LANG", a word of small letters, digits and "+"; "" for any
// other context.
std::string code_language(const std::string& context);

// A check of a whole number of decimal digits from 1 to the limit, said as
// what it is for; read by the program, as CLI11 would read a leading 0 as octal.
std::function<std::string(const std::string&)> from_one_to(long limit, const std::string& what);

// Adds --line, -C, --context, --shell, --in, --next-key, --hints,
// --whole-words, --viewer and --integrated; gives --line, which other options
// need or exclude.
CLI::Option* add_lookup_options(CLI::App& app, lookup_options& o);

// What the key was pressed in (in: --in, or the program in the foreground
// of the pane or window that nebhelp was opened over) decides the context
// where --context is not given, and the shell where --shell is not: a
// shell's name (a login shell's with "-" before it) the prompt and that
// shell; python, python3, python3.11, ipython code:python; cpp and c (an
// editor's filetypes) code:cpp and code:c; any other name code. "" leaves
// both as they are. The one place that tells a shell from other programs.
void settle_context(lookup_options& o);

// The run that the options ask for, without its sets. With --integrated, and
// for words given (given), the integrations' run: Tab for the next match
// (unless --next-key names another key), hints, whole words, the viewer. A
// topic from a line (from_line) takes the longest names.
run_options lookup_run(const lookup_options& o, bool given, bool from_line);

// The run's sets: -C's directory alone, made the current one, else the
// search path for the context and the shell; false, with a message, when
// -C's directory cannot be entered.
bool find_help_sets(const lookup_options& o, const char* program, run_options& run);

}  // namespace nebhelp::cli
