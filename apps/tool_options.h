// What the authoring programs do alike with their command line: parse it,
// with status 2 for a bad one, and go to the -C directory.
#pragma once

#include <unistd.h>

#include <CLI/CLI.hpp>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <optional>
#include <string>

namespace nebhelp {

// Empty to go on, or the status to exit with (after --help, or an error).
inline std::optional<int> parse_tool_options(CLI::App& app, int argc, char** argv,
                                             const char* program) {
  try {
    app.parse(argc, argv);
  } catch (const CLI::CallForHelp& e) {
    return app.exit(e);
  } catch (const CLI::ParseError& e) {
    std::fprintf(stderr, "%s: %s\n", program, e.what());
    return 2;
  }
  return std::nullopt;
}

// False, with a message, when there is such a directory to go to but it cannot be entered.
inline bool enter_directory(const std::string& directory, const char* program) {
  if (directory.empty() || ::chdir(directory.c_str()) == 0) return true;
  std::fprintf(stderr, "%s: -C %s: %s\n", program, directory.c_str(), std::strerror(errno));
  return false;
}

}  // namespace nebhelp
