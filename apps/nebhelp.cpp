// nebhelp: help on the word under the cursor, on the screen the user has,
// or, with --line, on the line and cursor that a shell or an editor hands
// over, or on the words given; with -k, a list of the entries on a subject.
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include "apps/cli.h"
#include "apps/lookup_options.h"
#include "hosts/choose_host.h"
#include "hosts/line.h"
#include "hosts/screen_key.h"
#include "hosts/tmux.h"
#include "lookup/listing.h"
#include "lookup/run.h"
#include "lookup/search_path.h"
#include "services/console.h"
#include "services/cp437.h"
#include "system/foreground.h"

namespace {

constexpr const char* program = "nebhelp";

struct options : nebhelp::cli::lookup_options {
  std::string cursor = "1", names, kitty_window, screen_window, screen_text, pane_process;
  std::vector<std::string> words;
  bool list = false, list_options = false;
};

void add_options(CLI::App& app, options& o) {
  auto* line = nebhelp::cli::add_lookup_options(app, o);
  app.add_option("--cursor", o.cursor,
                 "The cursor's column in --line, in characters from 1 (default 1)")
      ->type_name("N")
      ->check(nebhelp::cli::from_one_to(nebhelp::line_cursor_limit, "a column"))
      ->needs(line);
  app.add_option("--kitty-window", o.kitty_window,
                 "The kitty window under the overlay (kitty's @active-kitty-window-id), whose "
                 "program in the foreground decides the context where --context is not given")
      ->type_name("ID")
      ->check(nebhelp::cli::from_one_to(1 << 30, "a window id"));
  app.add_option("--pane-process", o.pane_process,
                 "The process that the tmux pane under the popup was started with (tmux's "
                 "pane_pid), whose program in the foreground decides the context where "
                 "--context is not given")
      ->type_name("PID")
      ->check(nebhelp::cli::from_one_to(1 << 22, "a process id"));
  app.add_option("--screen-window", o.screen_window,
                 "The GNU screen window that nebhelp was opened over, as the key's binding "
                 "hands it over: its number, cursor and size, \"W (X,Y)/(COLUMNS,ROWS)\"")
      ->type_name("HANDOFF");
  app.add_option("--screen-text", o.screen_text,
                 "Where the key's binding had GNU screen write that window's text: a pipe of "
                 "the key's, \"PID:FD:INODE:FD:INODE\"")
      ->type_name("PIPES")
      ->needs(app.get_option("--screen-window"));
  auto* list = app.add_flag(
      "-k", o.list, "List the pages and other entries that hold the WORDs, one a line, as apropos");
  app.add_flag("--options", o.list_options, "With -k, list the entries of options too")
      ->needs(list);
  app.add_option("--names", o.names,
                 "Print the names of the help sets that begin with PREFIX, one a line, "
                 "each once (for completion), and nothing else")
      ->type_name("PREFIX")
      ->excludes(line)
      ->excludes(list);
  app.add_option("WORD", o.words,
                 "Words to show the help on, as --line with them would (or to list, with -k); "
                 "the words after the first are words, not options")
      ->type_name("")
      ->excludes(line)
      ->excludes("--names");
  // "nebhelp tar -x": what follows the first word is the user's words.
  app.positionals_at_end();
}

// The words, joined by blanks.
std::string joined(const std::vector<std::string>& words) {
  std::string all;
  for (const std::string& word : words)
    all += (all.empty() ? "" : " ") + word;
  return all;
}

// A text of the help files in UTF-8, its bytes as the screen shows them,
// so that no control byte reaches the terminal.
std::string shown_text(const std::string& pc) {
  std::string out;
  for (const char c : pc)
    nebhelp::append_glyph(out, static_cast<unsigned char>(c));
  return out;
}

// One entry of a -k list, as man -k lists pages: "NAMES (SECTION) - WHAT"
// for a man page, else "NAMES (SET) - WHAT", the names taken from a title of
// the form "NAMES - WHAT", else from the index.
std::string listing_line(const nebhelp::listed_entry& entry, const std::string& set) {
  std::string names, what = entry.title;
  const std::size_t dash = entry.title.find(" - ");
  if (dash != std::string::npos) {
    names = entry.title.substr(0, dash);
    what = entry.title.substr(dash + 3);
  } else {
    for (const std::string& name : entry.names)
      names += (names.empty() ? "" : ", ") + name;
  }
  const std::string where = entry.section.empty() ? set : entry.section;
  return shown_text(names) + " (" + nebhelp::cli::shown(where) + ") - " + shown_text(what);
}

int list_entries(const std::vector<nebhelp::help_set>& sets, const std::vector<std::string>& words,
                 bool with_options) {
  const auto listed = nebhelp::entries_holding(sets, words, with_options);
  for (const nebhelp::listed_entry& entry : listed)
    std::printf("%s\n", listing_line(entry, sets[entry.set].name).c_str());
  if (listed.empty()) {
    nebhelp::cli::print(program, "no entry holds '" + joined(words) + "'");
    return 1;
  }
  return nebhelp::cli::success;
}

// 0 when some name was printed, 1 when none, as -k.
int print_names(const std::vector<nebhelp::help_set>& sets, const std::string& prefix) {
  const auto names = nebhelp::names_beginning(sets, prefix);
  for (const std::string& name : names)
    std::printf("%s\n", shown_text(name).c_str());
  return names.empty() ? 1 : nebhelp::cli::success;
}

// The options read, with the handoff of screen's binding put where its host
// looks: nullopt to go on, else the status to end with.
std::optional<int> read_options(CLI::App& app, options& o, int argc, char** argv) {
  add_options(app, o);
  if (const auto status = nebhelp::cli::parse(app, argc, argv)) return *status;
  // The screen host reads the handoff where the bindings of old put it.
  if (!o.screen_window.empty()) ::setenv("NEBHELP_SCREEN", o.screen_window.c_str(), 1);
  if (!o.screen_text.empty()) ::setenv("NEBHELP_SCREEN_TEXT", o.screen_text.c_str(), 1);
  if (o.list && o.words.empty()) {
    nebhelp::cli::usage_error(app, "-k needs the WORDs to look for");
    return nebhelp::cli::failure;
  }
  return std::nullopt;
}

// The help shown on the host: the line or words given, else the screen the
// user has. The status is the code of the key that ended it, or 255 with no
// terminal; what the host could not do is said once the terminal is back.
int show_help(options& o, nebhelp::run_options& run, bool from_line, bool line_given) {
  if (!o.words.empty()) o.line = joined(o.words);
  const auto kind = line_given && o.context == "prompt" ? nebhelp::line_kind::shell_command
                                                        : nebhelp::line_kind::text;
  nebhelp::diagnostics problems;
  int status;
  {
    auto host = from_line
                    ? nebhelp::open_line_host(std::move(o.line), std::stoi(o.cursor), kind,
                                              run.sets, run.match)
                    : nebhelp::open_host(
                          problems, o.context == "prompt"
                                        ? std::optional(nebhelp::prompt_lookup{run.sets, run.match})
                                        : std::nullopt);
    if (!host) {
      std::fputs("nebhelp: no terminal to show help on\n", stderr);
      return 255;
    }
    nebhelp::init_console(*host);
    status = nebhelp::run_help(run) & 0xFF;
  }  // the host gives the terminal back here, before anything is said
  nebhelp::cli::print(program, problems);
  return status;
}

}  // namespace

int main(int argc, char** argv) {
  // screen's key runs us in the window: what follows is the help's options.
  if (argc > 1 && (std::string_view(argv[1]) == "--screen-key" ||
                   std::string_view(argv[1]) == "--screen-copy-key"))
    return nebhelp::run_screen_key(std::string_view(argv[1]) == "--screen-copy-key",
                                   std::vector<std::string>(argv + 2, argv + argc));
  CLI::App app{
      "Shows help on the word under the text cursor, or just left of it, or on the\n"
      "WORDs given, from the help sets NEBHELP.IDX and NEBHELP.TXT of its search path\n"
      "(NEBHELP_PATH), and waits for a key.\n\n"
      "Exit status: the code of the key that ended the help; 255 with no terminal;\n"
      "2 for bad options (also the code of Ctrl+B: the message on standard error,\n"
      "and no help shown, tell them apart). With -k or --names: 0 listed, 1 nothing.",
      program};
  options o;
  if (const auto status = read_options(app, o, argc, argv)) return *status;
  const bool from_line = app.count("--line") || !o.words.empty();
  // Where the bindings cannot say, the program of the pane or window that
  // nebhelp was opened over does: a shell there waits at its prompt.
  if (o.in.empty() && (o.context.empty() || o.shell.empty()) && !from_line && !o.list &&
      !app.count("--names"))
    o.in = nebhelp::window_program(o.kitty_window, o.pane_process);
  nebhelp::cli::settle_context(o);
  std::jthread message;
  // Words given are looked up as the integrations look up theirs.
  const bool given = !o.words.empty() && !o.list;
  nebhelp::run_options run = nebhelp::cli::lookup_run(o, given, from_line);
  if (o.directory.empty() && std::getenv("NEBHELP_DIR_SET") && !nebhelp::holds_help_set("."))
    // The bindings started us in @nebhelp-dir; tmux puts the option's value
    // in the message itself, as text.
    message = nebhelp::show_tmux_message(nebhelp::cli::format(
        program, {"", 0, "no help set (NEBHELP.IDX) in @nebhelp-dir #{@nebhelp-dir}"}));
  if (!nebhelp::cli::find_help_sets(o, program, run)) return nebhelp::cli::failure;
  if (o.list) return list_entries(run.sets, o.words, o.list_options);
  if (app.count("--names")) return print_names(run.sets, o.names);
  return show_help(o, run, from_line, app.count("--line") > 0);
}
