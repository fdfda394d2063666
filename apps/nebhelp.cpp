// nebhelp: help on the word under the cursor, on the screen the user has,
// or, with --line, on the line and cursor that a shell or an editor hands
// over, or on the words given; with -k, a list of the entries on a subject.
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "apps/cli.h"
#include "hosts/choose_host.h"
#include "hosts/line.h"
#include "hosts/tmux.h"
#include "lookup/listing.h"
#include "lookup/run.h"
#include "services/console.h"
#include "services/cp437.h"
#include "system/foreground.h"
#include "system/help_set.h"

namespace {

constexpr const char* program = "nebhelp";

struct options {
  std::string line, directory, cursor = "1", context, next_key, names, kitty_window, shell;
  std::vector<std::string> words;
  bool list = false, hints = false, whole_words = false, list_options = false, viewer = false;
};

// LANG of "code:LANG", a word of small letters, digits and "+" ("c++" as
// cpp); "" for any other context.
std::string code_language(const std::string& context) {
  if (!context.starts_with("code:") || context.size() == 5) return "";
  std::string language = context.substr(5);
  for (const char c : language)
    if (!((c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '+')) return "";
  return language == "c++" ? "cpp" : language;
}

// A check of a whole number of decimal digits from 1 to the limit, said as
// what it is for; read by the program, as CLI11 would read a leading 0 as octal.
auto from_one_to(long limit, const std::string& what) {
  return [limit, what](const std::string& text) {
    const std::string most = std::to_string(limit);
    const bool digits = !text.empty() && text.find_first_not_of("0123456789") == std::string::npos;
    const std::size_t first = text.find_first_not_of('0');
    const bool in_range = digits && first != std::string::npos &&
                          (text.size() - first < most.size() ||
                           (text.size() - first == most.size() && text.substr(first) <= most));
    return in_range ? std::string() : "'" + text + "' is not " + what + " from 1 to " + most;
  };
}

void add_options(CLI::App& app, options& o) {
  auto* line = app.add_option("--line", o.line,
                              "The row to read instead of the screen's (UTF-8), such as a "
                              "shell's command line; the help is shown on the alternate screen")
                   ->type_name("TEXT");
  app.add_option("--cursor", o.cursor,
                 "The cursor's column in --line, in characters from 1 (default 1)")
      ->type_name("N")
      ->check(from_one_to(nebhelp::line_cursor_limit, "a column"))
      ->needs(line);
  app.add_option("-C", o.directory, "Directory that holds NEBHELP.IDX and NEBHELP.TXT, alone")
      ->type_name("DIR");
  app.add_option("--context", o.context,
                 "Where the key was pressed, which orders the user's help sets: prompt "
                 "(with --line, a shell's command line) or code (the default); code:LANG "
                 "puts the set of the language first (code:python, code:cpp; code:c the "
                 "programming set). Given code, a name takes in its qualifiers (os.path.join)")
      ->type_name("WHERE")
      ->check([](const std::string& c) {
        return c == "prompt" || c == "code" || !code_language(c).empty()
                   ? ""
                   : "'" + c + "' is not prompt, code or code:LANG";
      });
  app.add_option("--shell", o.shell,
                 "The shell at whose prompt the key was pressed (bash, zsh, fish...): its "
                 "builtins come first, then the other shells'")
      ->type_name("NAME")
      ->check([](const std::string& s) {
        return nebhelp::is_shell(s) ? "" : "'" + s + "' is not a shell's name";
      });
  app.add_option("--kitty-window", o.kitty_window,
                 "The kitty window under the overlay (kitty's @active-kitty-window-id), whose "
                 "program in the foreground decides the context where --context is not given")
      ->type_name("ID")
      ->check(from_one_to(1 << 30, "a window id"));
  app.add_option("--next-key", o.next_key,
                 "The key code that shows the next entry of the name at the final key, "
                 "such as 9 for Tab")
      ->type_name("N")
      ->check(from_one_to(255, "a key code"));
  app.add_flag("--hints", o.hints,
               "After \"Not found\", say what was read and where, and offer the nearest names");
  app.add_flag("--whole-words", o.whole_words,
               "A name matches only where it ends a word of the topic (w in \"w -h\", not "
               "in \"wgte\"), and of names that differ only in case the topic's own first");
  app.add_flag("--viewer", o.viewer,
               "Show the entry in the viewer: the whole window, paged both ways, searched, "
               "references followed (implied by WORDs)");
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

}  // namespace

int main(int argc, char** argv) {
  CLI::App app{
      "Shows help on the word under the text cursor, or just left of it, or on the\n"
      "WORDs given, from the help sets NEBHELP.IDX and NEBHELP.TXT of its search path\n"
      "(NEBHELP_PATH), and waits for a key.\n\n"
      "Exit status: the code of the key that ended the help; 255 with no terminal;\n"
      "2 for bad options (also the code of Ctrl+B: the message on standard error,\n"
      "and no help shown, tell them apart). With -k or --names: 0 listed, 1 nothing.",
      program};
  options o;
  add_options(app, o);
  if (const auto status = nebhelp::cli::parse(app, argc, argv)) return *status;
  if (o.list && o.words.empty()) {
    nebhelp::cli::usage_error(app, "-k needs the WORDs to look for");
    return nebhelp::cli::failure;
  }
  const bool from_line = app.count("--line") || !o.words.empty();
  // Where the bindings cannot say, the program of the window that nebhelp
  // was opened over does: a shell there waits at its prompt.
  if (o.context.empty() && !from_line && !o.list && !app.count("--names"))
    if (const std::string program = nebhelp::window_program(o.kitty_window); !program.empty()) {
      o.context = nebhelp::is_shell(program) ? "prompt" : "code";
      if (o.shell.empty() && nebhelp::is_shell(program)) o.shell = program;
    }
  std::jthread message;
  // Words given are looked up as the integrations look up theirs.
  const bool given = !o.words.empty() && !o.list;
  nebhelp::run_options run{
      .sets = {},
      .next_key = !o.next_key.empty() ? std::stoi(o.next_key)
                  : given             ? 9
                                      : -1,
      .hints = o.hints || given,
      .qualified = o.context == "code" || !code_language(o.context).empty(),
      .match =
          o.whole_words || given ? nebhelp::match_rule::whole_words : nebhelp::match_rule::prefix,
      .viewer = o.viewer || given,
      // A line of the caller's is no screen row: its topic
      // takes the longest names that an index holds.
      .topic_length = from_line ? nebhelp::line_topic_limit : nebhelp::topic_limit};
  if (!o.directory.empty()) {
    // The set is named by its path as given, so a miss says where it looked.
    const std::string directory = std::filesystem::absolute(o.directory).lexically_normal();
    if (!nebhelp::cli::enter_directory(o.directory, program)) return nebhelp::cli::failure;
    run.sets = {{directory, nebhelp::set_name(o.directory)}};
  } else {
    if (std::getenv("NEBHELP_DIR_SET") && !nebhelp::holds_help_set("."))
      message = nebhelp::report_missing_help_dir();  // the bindings started us in @nebhelp-dir
    run.sets =
        nebhelp::search_path({.nebhelp_path = std::getenv("NEBHELP_PATH"),
                              .xdg_data_home = std::getenv("XDG_DATA_HOME"),
                              .home = std::getenv("HOME"),
                              .exe = nebhelp::own_program(),
                              .context = o.context == "prompt" ? nebhelp::help_context::prompt
                                                               : nebhelp::help_context::code,
                              .language = code_language(o.context),
                              .shell = o.shell,
                              .login_shell = std::getenv("SHELL")});
  }
  if (run.hints)
    run.hint_cache =
        nebhelp::user_cache_dir(std::getenv("XDG_CACHE_HOME"), std::getenv("HOME")).value_or("");
  if (o.list) return list_entries(run.sets, o.words, o.list_options);
  if (app.count("--names")) return print_names(run.sets, o.names);
  if (!o.words.empty()) o.line = joined(o.words);
  const auto kind = app.count("--line") && o.context == "prompt" ? nebhelp::line_kind::shell_command
                                                                 : nebhelp::line_kind::text;
  std::string note;
  int status;
  {
    auto host = from_line
                    ? nebhelp::open_line_host(std::move(o.line), std::stoi(o.cursor), kind,
                                              run.sets, run.match)
                    : nebhelp::open_host(
                          note, o.context == "prompt"
                                    ? std::optional(nebhelp::prompt_lookup{run.sets, run.match})
                                    : std::nullopt);
    if (!host) {
      std::fputs("nebhelp: no terminal to show help on\n", stderr);
      return 255;
    }
    nebhelp::init_console(*host);
    status = nebhelp::run_help(run) & 0xFF;
  }  // the host gives the terminal back here, before anything is said
  if (!note.empty()) std::fprintf(stderr, "%s\n", note.c_str());
  return status;
}
