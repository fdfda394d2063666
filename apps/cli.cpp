#include "apps/cli.h"

#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>

namespace nebhelp::cli {
namespace {

// The length of the UTF-8 sequence of a character from U+00A0 up at i, else 0.
std::size_t printable_sequence(std::string_view s, std::size_t i) {
  const auto c = static_cast<unsigned char>(s[i]);
  const std::size_t n = c >= 0xC2 && c < 0xE0    ? 2
                        : c >= 0xE0 && c < 0xF0  ? 3
                        : c >= 0xF0 && c <= 0xF4 ? 4
                                                 : 0;
  if (n == 0 || i + n > s.size()) return 0;
  for (std::size_t k = 1; k < n; ++k)
    if ((static_cast<unsigned char>(s[i + k]) & 0xC0) != 0x80) return 0;
  const auto second = static_cast<unsigned char>(s[i + 1]);
  if (c == 0xC2 && second < 0xA0) return 0;                                    // C1 controls
  if ((c == 0xE0 && second < 0xA0) || (c == 0xF0 && second < 0x90)) return 0;  // overlong
  if ((c == 0xED && second >= 0xA0) || (c == 0xF4 && second >= 0x90)) return 0;
  return n;
}

}  // namespace

std::optional<int> parse(CLI::App& app, int argc, char** argv) {
  try {
    app.parse(argc, argv);
  } catch (const CLI::CallForHelp& e) {
    return app.exit(e);
  } catch (const CLI::ParseError& e) {
    print(app.get_name().c_str(), e.what());
    return failure;
  }
  return std::nullopt;
}

bool enter_directory(const std::string& directory, const char* program) {
  if (directory.empty() || ::chdir(directory.c_str()) == 0) return true;
  print(program, {{directory, 0, std::string("cannot go there (-C): ") + std::strerror(errno)}});
  return false;
}

std::string shown(std::string_view text) {
  std::string out;
  for (std::size_t i = 0; i < text.size();) {
    const auto c = static_cast<unsigned char>(text[i]);
    if (c >= 0x20 && c < 0x7F) {
      out += text[i++];
    } else if (const std::size_t n = printable_sequence(text, i)) {
      out += text.substr(i, n);
      i += n;
    } else {
      char hex[8];
      std::snprintf(hex, sizeof hex, "\\x%02X", c);
      out += hex;
      ++i;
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

}  // namespace nebhelp::cli
