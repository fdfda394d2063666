#include "groff/man_source.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <filesystem>

#include "lookup/topic.h"
#include "services/text_file.h"
#include "system/clock.h"
#include "system/files.h"
#include "system/gzip_file.h"
#include "system/process.h"

namespace nebhelp {
namespace {

constexpr std::array<std::string_view, 5> packed_endings = {".gz", ".bz2", ".xz", ".lzma", ".zst"};

// How deep ".so" lines may lead from a page, far past what any page needs.
constexpr int deepest_inclusion = 8;

// The program that unpacks the bytes, by their first bytes (or the name, for
// lzma data, which has no mark of its own); none for bytes that are not packed.
std::vector<std::string> unpacker(std::string_view bytes, std::string_view path) {
  if (bytes.starts_with("BZh")) return {"bzip2", "-dc"};
  if (bytes.starts_with(std::string_view("\xFD"
                                         "7zXZ\0",
                                         6)))
    return {"xz", "-dc"};
  if (bytes.starts_with("\x28\xB5\x2F\xFD")) return {"zstd", "-dcq"};
  if (path.ends_with(".lzma")) return {"xz", "--format=lzma", "-dc"};
  return {};
}

// The first line of the text, which it then leaves out.
std::string_view next_line(std::string_view& text) {
  const std::size_t end = std::min(text.find('\n'), text.size());
  const std::string_view line = text.substr(0, end);
  text.remove_prefix(std::min(end + 1, text.size()));
  return line;
}

// A request line's name and the rest after the blanks that follow the
// name, up to a comment; false for a text line.
bool split_request(std::string_view line, std::string_view& name, std::string_view& rest) {
  if (line.empty() || (line[0] != '.' && line[0] != '\'')) return false;
  std::size_t at = line.find_first_not_of(" \t", 1);
  if (at == std::string_view::npos) return false;
  const std::size_t end = std::min(line.find_first_of(" \t", at), line.size());
  name = line.substr(at, end - at);
  at = std::min(line.find_first_not_of(" \t", end), line.size());
  rest = line.substr(at, line.find("\\\"", at) - at);
  while (!rest.empty() && (rest.back() == ' ' || rest.back() == '\t' || rest.back() == '\r'))
    rest.remove_suffix(1);
  return true;
}

void append_guarded(std::string& out, std::string_view source, const std::string& root, int depth) {
  while (!source.empty()) {
    const std::string_view line = next_line(source);
    std::string_view name, rest;
    if (!split_request(line, name, rest)) {
      out.append(line).append("\n");
    } else if (name == "so") {
      diagnostics unread;
      const auto file = so_file(root, std::string(rest));
      const auto included = file && depth < deepest_inclusion && out.size() < man_source_limit
                                ? read_man_source(*file, unread)
                                : std::nullopt;
      if (included) append_guarded(out, *included, root, depth + 1);
    } else if (name == "mso") {
      // Macro files by their bare names, from groff's own folders.
      if (!rest.empty() && rest.find('/') == std::string_view::npos) out.append(line).append("\n");
    } else {
      out.append(line).append("\n");
    }
  }
}

// The NAME section as troff input: its text lines joined by blanks. False
// when it holds a request other than a paragraph's or a comment.
bool name_section_text(std::string_view source, std::string& text) {
  static constexpr std::string_view paragraphs[] = {"HP", "PP", "LP", "P", "br", "sp"};
  bool in = false;
  while (!source.empty()) {
    const std::string_view line = next_line(source);
    std::string_view name, rest;
    if (!split_request(line, name, rest)) {
      if (in) text.append(text.empty() ? "" : " ").append(line);
    } else if (name == "SH" || name == "Sh") {
      if (in) break;
      in = name_heading(rest);
    } else if (in && !name.starts_with("\\\"") &&
               std::find(std::begin(paragraphs), std::end(paragraphs), name) ==
                   std::end(paragraphs)) {
      return false;
    }
  }
  return !text.empty();
}

// What troff text shows, with each special character as one; false for an
// escape that could show more or less than can be told here.
bool shown_text(std::string_view text, std::string& out) {
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (text[i] != '\\') {
      out += text[i];
      continue;
    }
    if (++i == text.size()) return false;
    switch (text[i]) {
      case 'f':  // a font: \fB, \f(CW, \f[CW]
        if (i + 1 < text.size() && text[i + 1] == '(') {
          i += 3;
        } else if (i + 1 < text.size() && text[i + 1] == '[') {
          i = text.find(']', i);
          if (i == std::string_view::npos) return false;
        } else {
          ++i;
        }
        break;
      case '-':
        out += '-';
        break;
      case '&':
      case '|':
      case '^':
      case '%':
        break;
      case 'e':
      case '\\':
        out += '\\';
        break;
      case ' ':
      case '~':
        out += ' ';
        break;
      case '(':
        out += '?';
        i += 2;
        break;
      case '[':
        i = text.find(']', i);
        if (i == std::string_view::npos) return false;
        out += '?';
        break;
      default:
        return false;
    }
  }
  return true;
}

}  // namespace

bool name_heading(std::string_view heading) {
  // Those of the languages that write it in ASCII letters.
  static constexpr std::string_view spellings[] = {
      "NAME", "NAMN", "NAVN", "NAAM", "NAZWA", "NOMBRE", "NOME",        "NOM",         "NOMEN",
      "NIMI", "NAMA", "NUME", "MENO", "NAZIV", "ISIM",   "BEZEICHNUNG", "PAVADINIMAS",
  };
  while (!heading.empty() && (heading.back() == ' ' || heading.back() == '\t'))
    heading.remove_suffix(1);
  if (heading.size() >= 2 && heading.front() == '"' && heading.back() == '"')
    heading = heading.substr(1, heading.size() - 2);
  return std::any_of(std::begin(spellings), std::end(spellings), [&](std::string_view s) {
    return s.size() == heading.size() &&
           std::equal(s.begin(), s.end(), heading.begin(), [](char a, char b) {
             return a == std::toupper(static_cast<unsigned char>(b));
           });
  });
}

bool has_request(std::string_view source, std::string_view request) {
  while (!source.empty()) {
    std::string_view name, rest;
    if (split_request(next_line(source), name, rest) && name == request) return true;
  }
  return false;
}

bool names_surely_too_long(std::string_view source) {
  std::string troff, shown;
  if (!name_section_text(source, troff) || !shown_text(troff, shown)) return false;
  const std::size_t dash = shown.find(" - ");
  if (dash == std::string::npos) return false;
  std::size_t names = 0;
  for (std::size_t at = 0; at < dash;) {
    const std::size_t comma = std::min(shown.find(',', at), dash);
    // Characters, not bytes, and runs of blanks as one, as the NAME line is read.
    std::size_t length = 0;
    bool gap = true;
    for (std::size_t i = at; i < comma; ++i) {
      const auto c = static_cast<unsigned char>(shown[i]);
      if (c == ' ' || c == '\t') {
        gap = true;
      } else if ((c & 0xC0) != 0x80) {
        length += gap && length > 0 ? 2 : 1;
        gap = false;
      }
    }
    if (length == 0) return false;
    if (length <= static_cast<std::size_t>(line_topic_limit)) return false;
    ++names;
    at = comma + 1;
  }
  return names > 0;
}

bool split_man_file_name(std::string_view file, std::string& name, std::string& section) {
  for (const std::string_view ending : packed_endings)
    if (file.ends_with(ending)) {
      file.remove_suffix(ending.size());
      break;
    }
  const std::size_t dot = file.rfind('.');
  if (dot == std::string_view::npos || dot == 0 || dot + 1 == file.size() ||
      !std::isdigit(static_cast<unsigned char>(file[dot + 1])))
    return false;
  name = file.substr(0, dot);
  section = file.substr(dot + 1);
  return true;
}

std::optional<std::string> read_man_source(const std::string& path, diagnostics& problems) {
  auto bytes = read_gzip_file(path, man_source_limit, problems);
  if (!bytes) return bytes;
  const std::vector<std::string> argv = unpacker(*bytes, path);
  if (argv.empty()) return bytes;
  constexpr int unpack_deadline_ms = 10'000;
  process_result run = run_process({.argv = argv,
                                    .input = *bytes,
                                    .deadline_ms = monotonic_ms() + unpack_deadline_ms,
                                    .output_limit = man_source_limit});
  if (succeeded(run)) return std::move(run.output);
  std::string why = "cannot be unpacked: " + argv[0];
  switch (run.end) {
    case process_end::not_started:
      why += " was not found";
      break;
    case process_end::too_much_output:
      why = "unpacks to more than " + std::to_string(man_source_limit) + " bytes";
      break;
    case process_end::past_deadline:
      why += " did not finish within " + std::to_string(unpack_deadline_ms / 1000) + " s";
      break;
    default:
      why += " failed on it";
  }
  problems.push_back({path, 0, why, false});
  return std::nullopt;
}

std::string so_target(std::string_view source) {
  while (!source.empty()) {
    const std::string_view line = next_line(source);
    if (line.starts_with(".\\\"") || line.starts_with("'\\\"") ||
        line.find_first_not_of(" \t\r") == std::string_view::npos)
      continue;
    std::string_view name, rest;
    if (!split_request(line, name, rest) || name != "so") return "";
    return std::string(rest);
  }
  return "";
}

std::optional<std::string> so_file(const std::string& root, const std::string& target) {
  namespace fs = std::filesystem;
  std::error_code failed;
  const fs::path absolute = fs::absolute(root, failed);
  if (target.empty() || root.empty() || failed) return std::nullopt;
  const fs::path tree = (absolute / "").lexically_normal();
  const fs::path named = (target[0] == '/' ? fs::path(target) : tree / target).lexically_normal();
  // Inside the tree by its path, as the page files themselves are: no ".."
  // leads out of it, and no absolute name elsewhere.
  const std::string in = tree.string(), path = named.string();
  if (!path.starts_with(in) || path.size() == in.size()) return std::nullopt;
  // And inside it once links are followed, so that a link in the tree
  // cannot lead out of it.
  const fs::path real_tree = fs::canonical(absolute, failed);
  auto inside = [&](const std::string& file) {
    const fs::path real = fs::canonical(file, failed);
    if (failed) return false;
    const auto [tree_end, _] =
        std::mismatch(real_tree.begin(), real_tree.end(), real.begin(), real.end());
    return tree_end == real_tree.end();
  };
  if (failed) return std::nullopt;
  if (is_regular_file(path)) return inside(path) ? std::optional(path) : std::nullopt;
  for (const std::string_view ending : packed_endings)
    if (const std::string packed = path + std::string(ending); is_regular_file(packed))
      return inside(packed) ? std::optional(packed) : std::nullopt;
  return std::nullopt;
}

std::string guarded_source(std::string_view source, const std::string& root) {
  // Taken away before the page's first line, so that a page cannot call
  // them by a name it makes up either; the macro packages need none of them
  // once loaded. "mso" stays: they load their own parts with it.
  std::string out = ".rm so soquiet nx cf trf pso\n";
  out.reserve(source.size() + out.size());
  append_guarded(out, source, root, 0);
  return out;
}

}  // namespace nebhelp
