// nebhelp-preview: the help lookup on a screen given as data, with keys given
// as a list; prints the final screen. For help authors and for tests.
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <optional>
#include <sstream>

#include "apps/cli.h"
#include "apps/lookup_options.h"
#include "hosts/line.h"
#include "hosts/render.h"
#include "hosts/vcsa.h"
#include "lookup/run.h"
#include "preview/screen_png.h"
#include "preview/text_screen.h"
#include "services/console.h"
#include "services/memory_host.h"
#include "system/files.h"

namespace {

using nebhelp::diagnostics;
using nebhelp::screen;

// Runs the real lookup against a host held in memory and shows the screen it ends with. main turns
// the options into a start screen, a list of key codes and an output format, and stops at the
// first of these that cannot be had. It then finds the help sets, which a start from --line needs
// to be read, and moves the screen and keys into the host. run_and_show drives the console on that
// host and writes the text, the picture or both. Problems gather in one list that is passed
// through these steps, and one left after the run turns the exit status into failure.
constexpr const char* program = "nebhelp-preview";
// Four header bytes, then a character byte and an attribute byte a cell: 4 + 2 * 65025 = 130054
// bytes.
constexpr std::size_t vcsa_limit = 4 + 2 * 255 * 255;  // the largest screen a header can give
constexpr std::size_t text_limit = 1 << 20;

// The values as typed, still unchecked. The from_ flags are not filled by the parser: main sets
// them from the option counts, so that an option given with an empty value, such as an empty
// --topic, still counts as given. start_screen depends on them, so it can run only after that.
struct preview_options : nebhelp::cli::lookup_options {
  std::string screen_file, text_file, topic, cursor, size = "80x25", keys, output, png;
  bool from_screen = false, from_text = false, from_topic = false, from_line = false;
};

void add_options(CLI::App& app, preview_options& o) {
  auto* line = nebhelp::cli::add_lookup_options(app, o);
  auto* screen = app.add_option("--screen", o.screen_file, "Start screen in /dev/vcsa layout");
  auto* text = app.add_option("--text", o.text_file, "Start screen from UTF-8 text");
  auto* topic = app.add_option("--topic", o.topic, "Blank 80x25 screen with TEXT on row 1");
  auto* cursor = app.add_option("--cursor", o.cursor,
                                "Cursor for --text: COL,ROW from 1 (default 1,1); for --line: "
                                "its column N from 1 (default 1)");
  auto* size = app.add_option("--size", o.size, "Screen size for --text: COLSxROWS");
  app.add_option("--keys", o.keys, "Key codes for the key reads: decimals 0-255, comma-separated");
  app.add_option("--output", o.output, "Final screen as text, ansi or vcsa (not to a terminal)")
      ->check(CLI::IsMember({"text", "ansi", "vcsa"}));
  app.add_option("--png", o.png,
                 "Draw the final screen as a PNG picture in FILE (alone: only the picture)");
  // CLI11 makes an exclusion hold both ways, so each of the six pairs of the four start options is
  // named once. A new kind of start must be set against all of them, because start_screen simply
  // takes the first flag it finds.
  screen->excludes(text)->excludes(topic)->excludes(line);
  text->excludes(topic)->excludes(line);
  topic->excludes(line);
  size->needs(text);
  (void)cursor;  // it goes with --text or with --line, and means what it means there
}

void say(diagnostics& problems, std::string message) {
  problems.push_back({"", 0, std::move(message), false});
}

// "A,B" with each a whole number from 1 to max.
std::optional<std::pair<int, int>> number_pair(const std::string& text, char separator, int max,
                                               const char* what, diagnostics& problems) {
  int a = 0, b = 0;
  char sep = 0, extra = 0;
  // The last %c is there to fail: "80x25" fills three fields and passes, "80x25a" fills four and
  // "80x" only two, and both are refused.
  if (std::sscanf(text.c_str(), "%d%c%d%c", &a, &sep, &b, &extra) == 3 && sep == separator &&
      a >= 1 && b >= 1 && a <= max && b <= max)
    return std::pair{a, b};
  say(problems, std::string(what) + ": '" + text + "' is not " +
                    (separator == ',' ? "COL,ROW" : "COLSxROWS") +
                    " with whole numbers from 1 to " + std::to_string(max));
  return std::nullopt;
}

// An empty text gives an empty list, which is valid: the run then has no keys to read. An empty
// item between two commas is refused, and one bad item drops the whole list.
std::optional<std::vector<int>> key_list(const std::string& text, diagnostics& problems) {
  std::vector<int> keys;
  std::stringstream in(text);
  for (std::string item; std::getline(in, item, ',');) {
    std::size_t used = 0;
    int code = -1;
    try {
      code = std::stoi(item, &used);
    } catch (const std::exception&) {
    }
    // An item that std::stoi cannot read leaves code at -1, and "12a" stops with used at 2 of 3
    // characters. Signs are refused by hand, as stoi would take "+5" as 5 and "-0" as 0, both
    // within the range.
    if (used != item.size() || item.empty() || item[0] == '+' || item[0] == '-' || code < 0 ||
        code > 255) {
      say(problems, "--keys: '" + item + "' is not a key code from 0 to 255");
      return std::nullopt;
    }
    keys.push_back(code);
  }
  return keys;
}

std::optional<screen> screen_from_vcsa_file(const std::string& name, diagnostics& problems) {
  const auto bytes = nebhelp::read_whole_file(name, vcsa_limit, problems);
  if (!bytes) return std::nullopt;
  return nebhelp::parse_vcsa(*bytes, name, problems);
}

std::optional<screen> screen_from_text_file(const preview_options& o, diagnostics& problems) {
  const auto size = number_pair(o.size, 'x', 255, "--size", problems);
  const std::string cursor_text = o.cursor.empty() ? "1,1" : o.cursor;
  // Read before the size is tested, so that a bad --size and a bad --cursor are both reported in
  // one run.
  const auto cursor = number_pair(cursor_text, ',', 255, "--cursor", problems);
  if (!size || !cursor) return std::nullopt;
  const auto [columns, rows] = *size;
  const auto [x, y] = *cursor;
  if (x > columns || y > rows) {
    say(problems, "--cursor: " + cursor_text + " lies outside the " + o.size + " screen");
    return std::nullopt;
  }
  const auto text = nebhelp::read_whole_file(o.text_file, text_limit, problems);
  if (!text) return std::nullopt;
  // The options count from 1 and the screen from 0, so a cursor of 5,2 is passed as 4,1.
  return nebhelp::screen_from_text(*text, columns, rows, x - 1, y - 1);
}

// With --line this falls through to the blank screen, of which main then uses only the row count.
std::optional<screen> start_screen(const preview_options& o, diagnostics& problems) {
  if (o.from_screen) return screen_from_vcsa_file(o.screen_file, problems);
  if (o.from_text) return screen_from_text_file(o, problems);
  if (o.from_topic)
    return nebhelp::screen_from_text(o.topic.substr(0, o.topic.find('\n')), 80, 25, 0, 0);
  return nebhelp::blank_screen(80, 25, 0, 0x07);
}

// The output format asked for, or the one for where standard output goes;
// none for vcsa to a terminal, which would take the screen's bytes as controls.
std::optional<std::string> output_format(const std::string& asked, diagnostics& problems) {
  const bool terminal = ::isatty(STDOUT_FILENO);
  if (asked.empty()) return terminal ? "ansi" : "text";
  if (asked != "vcsa" || !terminal) return asked;
  say(problems, "--output vcsa: standard output is a terminal; send it to a file or a pipe");
  return std::nullopt;
}

// The check on --output and output_format let only three names through, so the last branch means
// text.
std::string formatted(const screen& shown, const std::string& output) {
  return output == "vcsa"   ? nebhelp::format_vcsa(shown)
         : output == "ansi" ? nebhelp::render_lines(shown, {})
                            : nebhelp::screen_as_text(shown);
}

// Runs the lookup as nebhelp runs it and shows its final screen,
// on standard output in the format asked for (none: only the picture) and
// as a picture when png names one; the run's status, or none when the
// output cannot be written.
std::optional<int> run_and_show(nebhelp::memory_host& host, const nebhelp::run_options& run,
                                const std::optional<std::string>& output, const std::string& png,
                                diagnostics& problems) {
  // run_help is given no host, so the console has to be set on this one before the run; the final
  // screen is read from the console afterwards.
  nebhelp::init_console(host);
  // An exit status holds one byte, so the value is cut here to what a shell would see: 256 becomes
  // 0.
  const int status = nebhelp::run_help(run) & 0xFF;
  const screen& shown = nebhelp::console_screen();
  if (output) {
    const std::string out = formatted(shown, *output);
    std::fwrite(out.data(), 1, out.size(), stdout);
  }
  const bool drawn = png.empty() || nebhelp::write_screen_png(shown, png, problems);
  if (std::fflush(stdout) != 0) say(problems, "cannot write the screen to standard output");
  // Even with the picture drawn, a problem in the list gives no status, and main then returns
  // failure.
  return drawn && problems.empty() ? std::optional(status) : std::nullopt;
}

}  // namespace

int main(int argc, char** argv) {
  CLI::App app{
      "Runs the help lookup on a screen given as data and prints the final screen.\n\n"
      "Exit status: the run's (the code of the key that ended it), or 2 for bad options\n"
      "or a file that cannot be read or written.",
      program};
  preview_options o;
  add_options(app, o);
  if (const auto status = nebhelp::cli::parse(app, argc, argv)) return *status;
  nebhelp::cli::settle_context(o);
  o.from_screen = app.count("--screen");
  o.from_text = app.count("--text");
  o.from_topic = app.count("--topic");
  o.from_line = app.count("--line");
  // Checked by hand because needs() on two options would ask for both, and either one is enough
  // here.
  if (app.count("--cursor") && !o.from_text && !o.from_line) {
    nebhelp::cli::usage_error(app, "--cursor requires --text or --line");
    return nebhelp::cli::failure;
  }
  // For --line the cursor is a single column, not a pair. Checking it here means that the
  // std::stoi further down gets a number within the limit.
  if (o.from_line)
    if (const std::string wrong =
            o.cursor.empty()
                ? ""
                : nebhelp::cli::from_one_to(nebhelp::line_cursor_limit, "a column")(o.cursor);
        !wrong.empty()) {
      nebhelp::cli::usage_error(app, "--cursor: " + wrong);
      return nebhelp::cli::failure;
    }

  diagnostics problems;
  auto start = start_screen(o, problems);
  // Each step runs only if the one before it gave a value, so the single test of output below
  // covers all three.
  const auto keys = start ? key_list(o.keys, problems) : std::nullopt;
  const auto output = keys ? output_format(o.output, problems) : std::nullopt;
  if (!output) {
    nebhelp::cli::print(program, problems);
    return nebhelp::cli::failure;
  }
  // The picture's path is taken before -C moves the current directory.
  if (!o.png.empty() && o.png[0] != '/') o.png = std::filesystem::absolute(o.png).string();
  nebhelp::run_options run = nebhelp::cli::lookup_run(o, false, o.from_line);
  // This must come before the --line branch, which reads the line with run.sets.
  if (!nebhelp::cli::find_help_sets(o, program, run)) return nebhelp::cli::failure;
  if (o.from_line) {
    // As nebhelp --line reads it, on a screen of the start screen's rows.
    const auto kind =
        o.context == "prompt" ? nebhelp::line_kind::shell_command : nebhelp::line_kind::text;
    auto [line, cursor] = nebhelp::read_of_line(o.line, o.cursor.empty() ? 1 : std::stoi(o.cursor),
                                                kind, run.sets, run.match);
    // The row count is taken from the old start screen before the new one replaces it; --line
    // excludes the other starts, so it is 25.
    start = nebhelp::line_start_screen(line, cursor, start->rows).start;
  }
  // The screen is moved into the host, so start must not be read after this; the window's size is
  // taken from the host's own copy.
  nebhelp::memory_host host(std::move(*start), *keys);
  // The viewer fills the window, which here is the start screen.
  host.window_columns = host.start_screen().columns;
  host.window_rows = host.start_screen().rows;
  // --png alone asks for the picture only.
  const bool text_too = o.png.empty() || !o.output.empty();
  const auto status = run_and_show(host, run, text_too ? output : std::nullopt, o.png, problems);
  nebhelp::cli::print(program, problems);
  return status ? *status : nebhelp::cli::failure;
}
