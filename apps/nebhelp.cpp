// nebhelp: help on the word under the cursor, on the screen the user has,
// or, with --line, on the line and cursor that a shell or an editor hands over.
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <thread>

#include "apps/cli.h"
#include "hosts/choose_host.h"
#include "hosts/line.h"
#include "hosts/tmux.h"
#include "lookup/run.h"
#include "services/console.h"
#include "system/help_set.h"

namespace {

constexpr const char* program = "nebhelp";

struct options {
  std::string line, directory, cursor = "1";
  bool from_line = false;
};

// A whole number of decimal digits from 1 to the limit, said as what it is
// for; read by the program, as CLI11 would read a leading 0 as octal.
std::string column(const std::string& text) {
  const std::string limit = std::to_string(nebhelp::line_cursor_limit);
  const bool digits = !text.empty() && text.find_first_not_of("0123456789") == std::string::npos;
  const std::size_t first = text.find_first_not_of('0');
  const bool in_range = digits && first != std::string::npos &&
                        (text.size() - first < limit.size() ||
                         (text.size() - first == limit.size() && text.substr(first) <= limit));
  return in_range ? "" : "'" + text + "' is not a column from 1 to " + limit;
}

void add_options(CLI::App& app, options& o) {
  auto* line = app.add_option("--line", o.line,
                              "The row to read instead of the screen's (UTF-8), such as a "
                              "shell's command line; the help is shown on the alternate screen")
                   ->type_name("TEXT");
  app.add_option("--cursor", o.cursor,
                 "The cursor's column in --line, in characters from 1 (default 1)")
      ->type_name("N")
      ->check(column)
      ->needs(line);
  app.add_option("-C", o.directory, "Directory that holds NEBHELP.IDX and NEBHELP.TXT")
      ->type_name("DIR");
}

}  // namespace

int main(int argc, char** argv) {
  CLI::App app{
      "Shows help on the word under the text cursor, or just left of it, from the help\n"
      "set NEBHELP.IDX and NEBHELP.TXT, and waits for a key.\n\n"
      "Exit status: the code of the key that ended the help; 255 with no terminal;\n"
      "2 for bad options (also the code of Ctrl+B: the message on standard error,\n"
      "and no help shown, tell them apart).",
      program};
  options o;
  add_options(app, o);
  if (const auto status = nebhelp::cli::parse(app, argc, argv)) return *status;
  o.from_line = app.count("--line");
  std::jthread message;
  if (!o.directory.empty()) {
    if (!nebhelp::cli::enter_directory(o.directory, program)) return nebhelp::cli::failure;
  } else if (nebhelp::enter_help_set() != "." && std::getenv("NEBHELP_DIR_SET")) {
    message = nebhelp::report_missing_help_dir();  // the bindings started us in @nebhelp-dir
  }
  std::string note;
  int status;
  {
    auto host = o.from_line ? nebhelp::open_line_host(std::move(o.line), std::stoi(o.cursor))
                            : nebhelp::open_host(note);
    if (!host) {
      std::fputs("nebhelp: no terminal to show help on\n", stderr);
      return 255;
    }
    nebhelp::init_console(*host);
    status = nebhelp::run_help() & 0xFF;
  }  // the host gives the terminal back here, before anything is said
  if (!note.empty()) std::fprintf(stderr, "%s\n", note.c_str());
  return status;
}
