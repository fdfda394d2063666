#include "apps/cli.h"

#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>

#include "services/cp437.h"

namespace nebhelp::cli {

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
    const std::size_t start = i;
    const char32_t c = next_utf8(text, i);
    const std::size_t length = i - start;
    // A malformed byte, a control, or a character below U+00A0 in more bytes
    // than it needs (a C1 control, or an overlong form).
    const bool hidden =
        (c == 0xFFFD && length == 1) || c < 0x20 || c == 0x7F || (c < 0xA0 && length > 1);
    if (!hidden) {
      out += text.substr(start, length);
      continue;
    }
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

}  // namespace nebhelp::cli
