// What the programs do alike with their command line and their messages:
// options parsed with CLI11, -C DIR, the exit statuses, and diagnostics
// printed as "PROGRAM: FILE:LINE: message" with every outside byte made safe.
#pragma once

#include <CLI/CLI.hpp>
#include <optional>
#include <string>
#include <string_view>

#include "authoring/help_pair.h"
#include "system/diagnostic.h"

namespace nebhelp::cli {

// The exit statuses of the authoring tools; the preview's status is the run's
// (a key's code), with failure for what keeps it from running.
inline constexpr int success = 0;
inline constexpr int faults_found = 1;  // by --check
inline constexpr int failure = 2;       // a failure, or a usage error

// "PROGRAM VERSION", as --version prints it.
std::string version_line(const std::string& program);

// Parses the command line; empty to go on, or the status to exit with (after
// --help or --version, or with the usage error printed). The app is named for
// the program.
std::optional<int> parse(CLI::App& app, int argc, char** argv);

// A usage error: the problem in one line, then where to read the usage.
void usage_error(const CLI::App& app, std::string_view problem);

// Makes `directory` the current one (none for ""); false, with a message, when it cannot.
bool enter_directory(const std::string& directory, const char* program);

// Makes `directory` the current one for an import that writes a help set
// there, made first when missing, as a writer of files would; false, with a
// message, when it cannot.
bool enter_new_directory(const std::string& directory, const char* program);

// The user's help set, $XDG_DATA_HOME/nebhelp or ~/.local/share/nebhelp, where
// the imports write when no -C names another; none, with a message, without HOME.
std::optional<std::string> user_help_set(const char* program);

// Text from outside (a name, a value, a message that holds one) as it may reach
// a terminal: control bytes, C1 controls, bidi controls and bytes of no UTF-8
// character as \xNN.
std::string shown(std::string_view text);

// "PROGRAM: FILE:LINE: [warning: ]message", without the line where there is
// none and without the file where there is none.
std::string format(const char* program, const diagnostic& d);

// Each to standard error; warnings only when asked for.
void print(const char* program, const diagnostics& list, bool warnings = true);

// "PROGRAM: message" to standard error.
void print(const char* program, std::string_view message);

// What an import wrote, on standard output: "PROGRAM: wrote DIR/NEBHELP.TXT
// (N bytes) and DIR/NEBHELP.IDX (M names)", and the index's warnings counted.
void print_written(const char* program, const help_pair& pair, const std::string& directory,
                   bool verbose);

}  // namespace nebhelp::cli
