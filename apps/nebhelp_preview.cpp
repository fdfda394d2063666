// nebhelp-preview: the help lookup on a screen given as data, with keys given
// as a list; prints the final screen. For help authors and for tests.
#include <unistd.h>

#include <CLI/CLI.hpp>
#include <cstdio>
#include <filesystem>
#include <iostream>
#include <sstream>

#include "hosts/memory.h"
#include "hosts/render.h"
#include "hosts/vcsa.h"
#include "lookup/run.h"
#include "preview/screen_png.h"
#include "preview/text_screen.h"
#include "services/console.h"
#include "system/files.h"

namespace {

constexpr int usage_error = 64;

struct usage_failure {
  std::string message;
};

[[noreturn]] void fail(std::string message) {
  throw usage_failure{std::move(message)};
}

std::string read_file(const std::string& name) {
  auto bytes = nebhelp::read_whole_file(name);
  if (!bytes) fail(name + ": cannot be read");
  return std::move(*bytes);
}

// "A,B" with each a whole number from 1 to max.
std::pair<int, int> number_pair(const std::string& text, char separator, int max,
                                const char* what) {
  int a = 0, b = 0;
  char sep = 0, extra = 0;
  if (std::sscanf(text.c_str(), "%d%c%d%c", &a, &sep, &b, &extra) != 3 || sep != separator ||
      a < 1 || b < 1 || a > max || b > max)
    fail(std::string(what) + ": '" + text + "' is not " +
         (separator == ',' ? "COL,ROW" : "COLSxROWS") + " with whole numbers from 1 to " +
         std::to_string(max));
  return {a, b};
}

std::vector<int> key_list(const std::string& text) {
  std::vector<int> keys;
  std::stringstream in(text);
  for (std::string item; std::getline(in, item, ',');) {
    std::size_t used = 0;
    int code = -1;
    try {
      code = std::stoi(item, &used);
    } catch (const std::exception&) {
    }
    if (used != item.size() || item.empty() || item[0] == '+' || item[0] == '-' || code < 0 ||
        code > 255)
      fail("--keys: '" + item + "' is not a key code from 0 to 255");
    keys.push_back(code);
  }
  return keys;
}

}  // namespace

int main(int argc, char** argv) {
  CLI::App app{"Runs the help lookup on a screen given as data and prints the final screen."};
  std::string directory, screen_file, text_file, topic, cursor = "1,1", size = "80x25", keys,
                                                        output, png;
  app.add_option("-C", directory, "Directory that holds NEBHELP.IDX and NEBHELP.TXT");
  auto* screen_opt = app.add_option("--screen", screen_file, "Start screen in /dev/vcsa layout");
  auto* text_opt = app.add_option("--text", text_file, "Start screen from UTF-8 text");
  auto* topic_opt = app.add_option("--topic", topic, "Blank 80x25 screen with TEXT on row 1");
  auto* cursor_opt = app.add_option("--cursor", cursor, "Cursor for --text: COL,ROW from 1");
  auto* size_opt = app.add_option("--size", size, "Screen size for --text: COLSxROWS");
  app.add_option("--keys", keys, "Key codes for the key reads: decimals 0-255, comma-separated");
  app.add_option("--output", output, "Final screen as text, ansi or vcsa")
      ->check(CLI::IsMember({"text", "ansi", "vcsa"}));
  app.add_option("--png", png, "Also draw the final screen as a PNG picture in FILE");
  screen_opt->excludes(text_opt)->excludes(topic_opt);
  text_opt->excludes(topic_opt);
  cursor_opt->needs(text_opt);
  size_opt->needs(text_opt);
  try {
    app.parse(argc, argv);
  } catch (const CLI::CallForHelp& e) {
    return app.exit(e);
  } catch (const CLI::ParseError& e) {
    std::fprintf(stderr, "nebhelp-preview: %s\n", e.what());
    return usage_error;
  }

  try {
    nebhelp::screen start = nebhelp::blank_screen(80, 25, 0, 0x07);
    if (*screen_opt) {
      std::string error;
      auto parsed = nebhelp::parse_vcsa(read_file(screen_file), error);
      if (!parsed) fail(screen_file + ": " + error);
      start = *parsed;
    } else if (*text_opt) {
      const auto [columns, rows] = number_pair(size, 'x', 255, "--size");
      const auto [x, y] = number_pair(cursor, ',', 255, "--cursor");
      if (x > columns || y > rows)
        fail("--cursor: " + cursor + " lies outside the " + size + " screen");
      start = nebhelp::screen_from_text(read_file(text_file), columns, rows, x - 1, y - 1);
    } else if (*topic_opt) {
      start = nebhelp::screen_from_text(topic.substr(0, topic.find('\n')), 80, 25, 0, 0);
    }
    nebhelp::memory_host host(std::move(start), key_list(keys));
    // The picture's path is taken before -C moves the current directory.
    if (!png.empty() && png[0] != '/') png = std::filesystem::absolute(png).string();
    if (!directory.empty() && ::chdir(directory.c_str()) != 0)
      fail("-C " + directory + ": no such directory");
    if (output.empty()) output = ::isatty(STDOUT_FILENO) ? "ansi" : "text";

    nebhelp::init_console(host);
    const int status = nebhelp::run_help() & 0xFF;
    const nebhelp::screen& shown = nebhelp::console_screen();
    std::string out = output == "vcsa"   ? nebhelp::format_vcsa(shown)
                      : output == "ansi" ? nebhelp::render_lines(shown, {})
                                         : nebhelp::screen_as_text(shown);
    std::fwrite(out.data(), 1, out.size(), stdout);
    if (std::string error; !png.empty() && !nebhelp::write_screen_png(shown, png, error))
      fail(error);
    return std::fflush(stdout) == 0 ? status : usage_error;
  } catch (const usage_failure& e) {
    std::fprintf(stderr, "nebhelp-preview: %s\n", e.message.c_str());
    return usage_error;
  }
}
