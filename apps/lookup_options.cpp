/*
 * Turns the command line's lookup options into a run and its help sets. A check gives "" for a
 * good value and a message for a bad one, so the later steps can read the text of an option that
 * passed without testing it again. The steps have an order: the context and shell are settled from
 * --in first, because both the run and the search for its sets read them. Finding the sets comes
 * last and may change the current directory.
 */
#include "apps/lookup_options.h"

#include <cstdlib>
#include <filesystem>
#include <string_view>

#include "apps/cli.h"
#include "lookup/search_path.h"
#include "system/foreground.h"

namespace nebhelp::cli {

// Serves as both check and reader, with "" also standing for a malformed value: "code:c++" gives
// "c++", while "code:" and "code:C" give "" and so are refused by --context.
std::string code_language(const std::string& context) {
  if (!context.starts_with("code:") || context.size() == 5) return "";
  std::string language = context.substr(5);
  for (const char c : language)
    if (!((c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '+')) return "";
  return language;
}

std::function<std::string(const std::string&)> from_one_to(long limit, const std::string& what) {
  return [limit, what](const std::string& text) {
    const std::string most = std::to_string(limit);
    const bool digits = !text.empty() && text.find_first_not_of("0123456789") == std::string::npos;
    // Leading zeros are stepped over and the rest is compared as text, so a number too long for an
    // integer type is refused without overflowing. With a limit of 255, "0099" leaves 2 digits
    // against 3 and passes, "256" has as many but sorts after "255", and "000" has no digit left
    // and fails.
    const std::size_t first = text.find_first_not_of('0');
    const bool in_range = digits && first != std::string::npos &&
                          (text.size() - first < most.size() ||
                           (text.size() - first == most.size() && text.substr(first) <= most));
    return in_range ? std::string() : "'" + text + "' is not " + what + " from 1 to " + most;
  };
}

// The options write into the fields of o by reference, so o must outlive the parse.
CLI::Option* add_lookup_options(CLI::App& app, lookup_options& o) {
  auto* line = app.add_option("--line", o.line,
                              "The row to read instead of the screen's (UTF-8), such as a "
                              "shell's command line; the help is shown on the alternate screen")
                   ->type_name("TEXT");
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
        return is_shell(s) ? "" : "'" + s + "' is not a shell's name";
      });
  app.add_option("--in", o.in,
                 "What the key was pressed in, a program's name or an editor's filetype (bash, "
                 "python3, cpp...), which gives --context and --shell where they are not given")
      ->type_name("NAME");
  // Kept as text so that the check sees what was typed; "" means not given when lookup_run reads
  // it as a number.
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
  app.add_flag("--integrated", o.integrated,
               "Run as the integrations' keys run it: --next-key 9 --hints --whole-words "
               "--viewer (implied by WORDs); a --next-key given names the key instead");
  return line;
}

void settle_context(lookup_options& o) {
  if (o.in.empty()) return;
  // Context and shell are filled separately, so --in bash with --context code keeps code and still
  // takes bash as the shell.
  if (is_shell(o.in)) {
    if (o.context.empty()) o.context = "prompt";
    if (o.shell.empty()) o.shell = o.in;
    return;
  }
  if (!o.context.empty()) return;
  std::string_view version = o.in;
  // Only the view loses its "i"; o.in stays whole for the tests of cpp and c. "ipython3" becomes
  // "python3", and after the six letters only digits and dots may follow, so "python3.11" is
  // python while "python3-config" gives plain code.
  if (version.starts_with('i')) version.remove_prefix(1);
  const bool python = version.starts_with("python") &&
                      version.find_first_not_of("0123456789.", 6) == std::string_view::npos;
  o.context = python ? "code:python" : o.in == "cpp" || o.in == "c" ? "code:" + o.in : "code";
}

run_options lookup_run(const lookup_options& o, bool given, bool from_line) {
  // Words given count as --integrated. A --next-key wins over the 9 that this brings, and -1 is
  // left where neither names a key.
  const bool integrated = o.integrated || given;
  run_options run{
      .sets = {},
      .next_key = !o.next_key.empty() ? std::stoi(o.next_key)
                  : integrated        ? 9
                                      : -1,
      .hints = o.hints || integrated,
      .qualified = o.context == "code" || !code_language(o.context).empty(),
      .match = o.whole_words || integrated ? match_rule::whole_words : match_rule::prefix,
      .viewer = o.viewer || integrated,
      // A line of the caller's is no screen row: its topic
      // takes the longest names that an index holds.
      .topic_length = from_line ? line_topic_limit : topic_limit};
  if (run.hints)
    run.hint_cache =
        user_cache_dir(std::getenv("XDG_CACHE_HOME"), std::getenv("HOME")).value_or("");
  return run;
}

bool find_help_sets(const lookup_options& o, const char* program, run_options& run) {
  if (!o.directory.empty()) {
    // The set is named by its path as given, so a miss says where it looked.
    const std::string directory = std::filesystem::absolute(o.directory).lexically_normal();
    // The path above is made absolute before this call: started in /a with -C b it is /a/b, but
    // after the change it would come out as /a/b/b.
    if (!enter_directory(o.directory, program)) return false;
    run.sets = {{directory, set_name(o.directory)}};
    return true;
  }
  // Any context but prompt, the empty one included, searches as code, with the language handed
  // over apart from it.
  run.sets =
      search_path({.nebhelp_path = std::getenv("NEBHELP_PATH"),
                   .xdg_data_home = std::getenv("XDG_DATA_HOME"),
                   .home = std::getenv("HOME"),
                   .exe = own_program(),
                   .context = o.context == "prompt" ? help_context::prompt : help_context::code,
                   .language = code_language(o.context),
                   .shell = o.shell,
                   .login_shell = std::getenv("SHELL")});
  return true;
}

}  // namespace nebhelp::cli
