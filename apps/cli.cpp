#include "apps/cli.h"

#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>

#include "lookup/entry.h"
#include "lookup/index.h"
#include "lookup/search_path.h"
#include "lookup/spelling.h"
#include "services/cp437.h"

namespace nebhelp::cli {
namespace {

// The app's option nearest to a mistyped one by spelling, or "".
std::string nearest_option(const CLI::App& app, const std::string& typed) {
  // best_distance starts as the greatest distance allowed and shrinks with each better match. The
  // dashes count towards the length: "-x" allows 0, "--crl" (5) allows 1 and "--hint" (6) allows
  // 2.
  std::string best;
  // A name of two characters is too short to guess from.
  int best_distance = typed.size() <= 2 ? 0 : typed.size() <= 5 ? 1 : 2;
  for (const CLI::Option* option : app.get_options()) {
    // CLI11 keeps names without their dashes, so these are put back to compare with what was
    // typed. A positional such as WORD has neither kind of name and is never suggested.
    std::vector<std::string> names;
    for (const std::string& name : option->get_lnames())
      names.push_back("--" + name);
    for (const std::string& name : option->get_snames())
      names.push_back("-" + name);
    for (const std::string& name : names) {
      const int distance = spelling_distance(typed, name, best_distance);
      // The first match may lie at the limit itself; a later one must be strictly nearer, so a tie
      // goes to the option listed first.
      if (distance <= best_distance && (best.empty() || distance < best_distance)) {
        best = name;
        best_distance = distance;
      }
    }
  }
  return best;
}

// The option that ran out of values: the last word of the command line that
// names an option taking some, since the parser stops there; none when no
// word does.
const CLI::Option* option_without_value(const CLI::App& app,
                                        const std::vector<std::string>& words) {
  for (auto word = words.rbegin(); word != words.rend(); ++word)
    if (word->starts_with("-") && word->find('=') == std::string::npos)
      if (const CLI::Option* option = app.get_option_no_throw(*word))
        if (option->get_items_expected_min() > 0) return option;
  return nullptr;
}

// The option whose values did not convert: the parser stops at the first
// such, so its conversion, run again, fails again; none when none does.
CLI::Option* option_not_converted(CLI::App& app) {
  for (CLI::Option* option : app.get_options())
    if (option->count() > 0) try {
        option->run_callback();
      } catch (const CLI::ConversionError&) {
        return option;
      } catch (const CLI::Error&) {
      }
  return nullptr;
}

// What is wrong with the command line, in one line.
std::string usage_problem(CLI::App& app, const std::vector<std::string>& words,
                          const CLI::ParseError& e) {
  if (dynamic_cast<const CLI::ExtrasError*>(&e)) {
    const std::vector<std::string> extras = app.remaining();
    const std::string first = extras.empty() ? "" : extras.front();
    if (first.size() < 2 || first[0] != '-') return "unexpected argument '" + first + "'";
    const std::string typed = first.substr(0, first.find('='));
    const std::string nearest = nearest_option(app, typed);
    return "unknown option '" + typed + "'" +
           (nearest.empty() ? "" : "; did you mean '" + nearest + "'?");
  }
  if (dynamic_cast<const CLI::ArgumentMismatch*>(&e))
    if (const CLI::Option* option = option_without_value(app, words))
      return "option '" + option->get_name() + "' needs a value (" + option->get_type_name() + ")";
  if (dynamic_cast<const CLI::ConversionError*>(&e))
    if (const CLI::Option* option = option_not_converted(app);
        option && !option->get_type_name().empty()) {
      std::string values;
      for (const std::string& value : option->results())
        values += (values.empty() ? "" : ",") + value;
      return "option '" + option->get_name() + "' takes " + option->get_type_name() + ", not '" +
             values + "'";
    }
  return e.what();
}

}  // namespace

std::string version_line(const std::string& program) {
  return program + " " NEBHELP_VERSION;
}

std::optional<int> parse(CLI::App& app, int argc, char** argv) {
  app.set_version_flag("--version", version_line(app.get_name()), "Print the version and exit");
  try {
    app.parse(argc, argv);
  } catch (const CLI::CallForHelp& e) {
    return app.exit(e);
  } catch (const CLI::CallForVersion& e) {
    return app.exit(e);
  } catch (const CLI::ParseError& e) {
    usage_error(app, usage_problem(app, std::vector<std::string>(argv + 1, argv + argc), e));
    return failure;
  }
  return std::nullopt;
}

void usage_error(const CLI::App& app, std::string_view problem) {
  print(app.get_name().c_str(), problem);
  std::fprintf(stderr, "Try '%s --help'.\n", shown(app.get_name()).c_str());
}

bool enter_directory(const std::string& directory, const char* program) {
  if (directory.empty() || ::chdir(directory.c_str()) == 0) return true;
  print(program, {{directory, 0, std::string("cannot go there (-C): ") + std::strerror(errno)}});
  return false;
}

bool enter_new_directory(const std::string& directory, const char* program) {
  // create_directories also returns false when the directory is already there, so only false
  // together with an error code is a failure.
  if (std::error_code failed; !std::filesystem::create_directories(directory, failed) && failed) {
    print(program, {{directory, 0, "cannot be made: " + failed.message()}});
    return false;
  }
  return enter_directory(directory, program);
}

std::optional<std::string> user_help_set(const char* program) {
  auto user = user_help_dir(std::getenv("XDG_DATA_HOME"), std::getenv("HOME"));
  if (!user) print(program, "no -C DIR, and no HOME for the user's help set");
  return user;
}

namespace {

// The marks, embeddings, overrides and isolates that reorder text as a
// terminal shows it, so that a message could seem to say what it does not.
bool reorders_text(char32_t c) {
  return c == 0x061C || c == 0x200E || c == 0x200F || (c >= 0x202A && c <= 0x202E) ||
         (c >= 0x2066 && c <= 0x2069);
}

}  // namespace

// A line feed is escaped too, so a message cannot break into a second line; callers add their own
// "\n" afterwards. Escapes are plain ASCII, so a second pass changes nothing.
std::string shown(std::string_view text) {
  std::string out;
  for (std::size_t i = 0; i < text.size();) {
    const std::size_t start = i;
    const char32_t c = next_utf8(text, i);
    // next_utf8 has moved i past the character, so the loop needs no step. The length tells a
    // malformed byte from a real U+FFFD, which takes three bytes and is kept.
    const std::size_t length = i - start;
    // A malformed byte, a control, a character below U+00A0 in more bytes
    // than it needs (a C1 control, or an overlong form), or a bidi control.
    const bool hidden = (c == 0xFFFD && length == 1) || c < 0x20 || c == 0x7F ||
                        (c < 0xA0 && length > 1) || reorders_text(c);
    if (!hidden) {
      out += text.substr(start, length);
      continue;
    }
    // Each byte is escaped by itself: U+202E becomes \xE2\x80\xAE. The cast keeps a byte above
    // 0x7F from being widened as a negative number and printed with extra digits.
    for (std::size_t k = start; k < i; ++k) {
      char hex[8];
      std::snprintf(hex, sizeof hex, "\\x%02X", static_cast<unsigned char>(text[k]));
      out += hex;
    }
  }
  return out;
}

std::string format(const char* program, const diagnostic& d) {
  std::string out = std::string(program) + ": ";
  if (!d.file.empty()) out += d.file + (d.line > 0 ? ":" + std::to_string(d.line) : "") + ": ";
  return shown(out + (d.warning ? "warning: " : "") + d.message);
}

void print(const char* program, const diagnostics& list, bool warnings) {
  for (const diagnostic& d : list)
    if (warnings || !d.warning) std::fprintf(stderr, "%s\n", format(program, d).c_str());
}

void print(const char* program, std::string_view message) {
  print(program, {{"", 0, std::string(message)}});
}

void print_written(const char* program, const help_pair& pair, const std::string& directory,
                   bool verbose) {
  // This line goes to printf without passing through format, so the directory needs its own call
  // of shown.
  const std::string in = directory.empty() ? "" : shown(directory) + "/";
  std::printf("%s: wrote %s%s (%s bytes) and %s%s (%s", program, in.c_str(), text_file_name,
              thousands(pair.text_bytes).c_str(), in.c_str(), index_file_name,
              count_of(pair.names, "name", "names").c_str());
  if (pair.warnings)
    std::printf("; %s%s", count_of(pair.warnings, "warning", "warnings").c_str(),
                verbose ? "" : ", see --verbose");
  std::printf(")\n");
}

}  // namespace nebhelp::cli
