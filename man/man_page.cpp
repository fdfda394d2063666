#include "man/man_page.h"

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <vector>

#include "authoring/code_page.h"
#include "authoring/entry_lines.h"
#include "man/man_source.h"
#include "system/clock.h"
#include "system/process.h"

namespace nebhelp {
namespace {

// Far more than the longest page renders to (about 1 MB), and a bound on a runaway one.
constexpr std::size_t largest_rendering = 32 << 20;

// Drops overstruck characters (x BS x for bold, _ BS x for underline: the
// character before each backspace) and terminal escape sequences.
std::string plain(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  for (std::size_t i = 0; i < text.size(); ++i) {
    const char c = text[i];
    if (c == '\b') {
      while (!out.empty() && (static_cast<unsigned char>(out.back()) & 0xC0) == 0x80)
        out.pop_back();
      if (!out.empty()) out.pop_back();
    } else if (c == '\x1b') {
      if (i + 1 < text.size() && text[i + 1] == '[') {
        i += 2;
        while (i < text.size() && !(text[i] >= 0x40 && text[i] <= 0x7E))
          ++i;
      }
    } else {
      out += c;
    }
  }
  return out;
}

// Whether a piece of a line holds nothing but the lines and corners of a
// table's border, as code page 437 draws them, and blanks.
bool border_only(std::string_view piece) {
  return std::all_of(piece.begin(), piece.end(), [](char c) {
    const auto b = static_cast<unsigned char>(c);
    return c == ' ' || (b >= 0xB3 && b <= 0xDA);
  });
}

// One rendered line to lines nebhelp shows whole: tabs expanded, control
// bytes dropped, at most man_width characters, none beginning with "#". What
// a wide table leaves past the width that is only border is dropped, as it
// holds no text.
void add_lines(std::string& body, std::string_view line) {
  std::string text;
  for (const char c : line) {
    if (c == '\t')
      text.append(8 - text.size() % 8, ' ');
    else if (static_cast<unsigned char>(c) >= 0x20 && c != 0x7F)
      text += c;
  }
  while (!text.empty() && text.back() == ' ')
    text.pop_back();
  std::size_t at = 0;
  do {
    std::string part = text.substr(at, man_width);
    at += man_width;
    if (!part.empty() && part[0] == '#') {
      part.insert(part.begin(), ' ');
      if (part.size() > static_cast<std::size_t>(man_width)) {
        part.pop_back();
        --at;
      }
    }
    while (!part.empty() && part.back() == ' ')
      part.pop_back();
    body += part;
    body += '\n';
  } while (at < text.size() && !border_only(std::string_view(text).substr(at)));
}

bool blank(std::string_view line) {
  return line.find_first_not_of(' ') == std::string_view::npos;
}

// The NAME section's text on one line, such as "strcpy, strcat - copy a string".
std::string name_line(const std::vector<std::string_view>& lines) {
  std::size_t i = 0;
  while (i < lines.size() && !name_heading(lines[i]))
    ++i;
  std::string out;
  for (++i; i < lines.size() && (lines[i].empty() || lines[i][0] == ' '); ++i) {
    std::string_view part = lines[i];
    part.remove_prefix(std::min(part.find_first_not_of(' '), part.size()));
    if (part.empty()) {
      if (out.empty()) continue;
      break;  // the NAME line is its first paragraph; a page may go on with its synopsis
    }
    // A word broken at the line end keeps its hyphen and no blank.
    if (!out.empty() && !(out.back() == '-' && out.size() > 1 && out[out.size() - 2] != ' '))
      out += ' ';
    // Justified text has runs of blanks; one is enough.
    for (const char c : part)
      if (static_cast<unsigned char>(c) >= 0x20 && c != 0x7F &&
          (c != ' ' || out.empty() || out.back() != ' '))
        out += c;
  }
  while (!out.empty() && out.back() == ' ')
    out.pop_back();
  // Some pages part their names from the description with " -- "; the name
  // rule of the help text wants " - ".
  if (const std::size_t dash = out.find(" -- ");
      dash != std::string::npos && out.find(" - ") == std::string::npos)
    out.erase(dash + 1, 1);
  return out;
}

// Why a groff run gave no page.
std::string groff_failure(const process_result& run, int deadline_ms) {
  const std::string failed = run_failure(run, "groff", deadline_ms, largest_rendering);
  return failed.empty() ? "groff rendered no text from it: the page is empty" : failed;
}

// The source with each table's line one column shorter: the right edge of a
// box stands one column past the line length, so a table that fills the line
// would be one column too wide. The man macros define TS only at the page's
// TH, so the change goes right after that line.
std::string with_narrower_tables(std::string_view source) {
  // Doubled backslashes: the registers are read when the macros run.
  constexpr std::string_view narrower = R"(.am TS
.nr nebhelp-ll \\n[.l]
.ll -1n
..
.am TE
.ll \\n[nebhelp-ll]u
..
)";
  const std::size_t th = source.starts_with(".TH") ? 0 : source.find("\n.TH");
  if (th == std::string_view::npos) return std::string(source);
  const std::size_t end = source.find('\n', th + 1);
  if (end == std::string_view::npos) return std::string(source) + "\n" + std::string(narrower);
  return std::string(source.substr(0, end + 1)) + std::string(narrower) +
         std::string(source.substr(end + 1));
}

// Whether the source holds the word followed by blanks and a quote, as in
// `copy "file"`.
bool names_a_file(std::string_view source, std::string_view word) {
  for (std::size_t at = source.find(word); at != std::string_view::npos;
       at = source.find(word, at + 1)) {
    const std::size_t quote = source.find_first_not_of(" \t", at + word.size());
    if (quote != at + word.size() && quote != std::string_view::npos && source[quote] == '"')
      return true;
  }
  return false;
}

// Whether the preprocessor p could copy a file into the page: pic by its
// copy, eqn by its include or copyfile.
bool copies_in(std::string_view source, char p) {
  if (p == 'p') return names_a_file(source, "copy");
  return p == 'e' && (names_a_file(source, "include") || names_a_file(source, "copyfile"));
}

// What groff may read besides the tree: its own macros, fonts and settings,
// the locale, the loader and its libraries, and the programs of its pipeline.
confinement groff_confinement(const std::string& root) {
  confinement c{{root, "/usr/share/groff", "/usr/local/share/groff", "/etc/groff",
                 "/usr/share/locale", "/etc/ld.so.cache", "/etc/localtime"},
                {"/lib", "/lib64", "/usr/lib", "/usr/lib64", "/usr/local/lib"}};
  for (const char* program : {"groff", "troff", "grotty", "preconv", "tbl", "eqn", "pic"})
    if (std::string path = program_path(program); !path.empty())
      c.runnable.push_back(std::move(path));
  return c;
}

}  // namespace

std::string fitted_title(std::string_view title, std::string_view own_name) {
  const std::size_t room = title_width;
  if (title.size() <= room) return std::string(title);
  const std::size_t dash = title.find(" - ");
  if (dash == std::string_view::npos || dash == 0) return shortened(title, room);
  const std::string_view description = title.substr(dash + 3);
  std::vector<std::string_view> names;
  for (std::string_view list = title.substr(0, dash); !list.empty();) {
    const std::size_t comma = std::min(list.find(", "), list.size());
    names.push_back(list.substr(0, comma));
    list.remove_prefix(std::min(comma + 2, list.size()));
  }
  // The page's own name first: it is the one a reader came for.
  std::stable_partition(names.begin(), names.end(),
                        [&](std::string_view n) { return n == own_name; });
  std::string list(names[0]);
  for (std::size_t i = 1; i < names.size(); ++i) {
    if (list.size() + 2 + names[i].size() + 3 + description.size() > room) break;
    list += ", " + std::string(names[i]);
  }
  const std::size_t left = room > list.size() + 3 ? room - list.size() - 3 : 0;
  return shortened(list + " - " + shortened(description, left), room);
}

iconv_t open_cp437_converter() {
  return open_code_page_converter("UTF-8").cd;
}

bool help_page_from(std::string_view rendered, iconv_t to_cp437, help_page& page,
                    std::string& why) {
  const std::string text = to_code_page({to_cp437, true}, plain(rendered));
  const std::vector<std::string_view> lines = lines_of(text);
  const std::string name = name_line(lines);
  if (name.empty()) {
    why = "no NAME section";
    return false;
  }
  page.header = "#" + name;
  page.body.clear();
  // Runs of blank lines shrink to one, and none lead or trail.
  bool gap = false;
  for (std::string_view line : lines) {
    if (blank(line)) {
      gap = !page.body.empty();
      continue;
    }
    if (gap) page.body += '\n';
    gap = false;
    add_lines(page.body, line);
  }
  return true;
}

bool render_man_page(std::string_view source, const std::string& root, iconv_t to_cp437,
                     int deadline_ms, help_page& page, std::string& why) {
  const std::string input = with_narrower_tables(guarded_source(source, root));
  // No hyphenation, so that names stay whole; no SGR or overstrikes.
  const std::string width = "=" + std::to_string(man_width) + "n";
  std::vector<std::string> argv = {"groff",  "-man",   "-Tutf8", "-rLL" + width, "-rLT" + width,
                                   "-rcR=1", "-rHY=0", "-P-c",   "-P-b",         "-P-u"};
  // Most pages are plain ASCII, which needs no conversion into groff's input.
  if (std::any_of(input.begin(), input.end(), [](char c) { return c & 0x80; }))
    argv.push_back("-k");
  // The first line may name the preprocessors the page needs: '\" tep. Those
  // that can copy a file in (pic's copy, eqn's include) are left out where
  // the page holds such a line. A table gets tbl whatever that line says, as
  // man gives it: many pages have tables and no such line.
  std::string wanted;
  if (source.starts_with("'\\\" ")) wanted = source.substr(4, source.find('\n') - 4);
  if (has_request(input, "TS")) wanted += 't';
  for (const char p : std::string_view("tep"))
    if (wanted.find(p) != std::string::npos && !copies_in(source, p))
      argv.push_back(std::string("-") + p);
  // No variable of ours reaches the page (\V), nor HOME, where groff looks for macro files.
  const char* path = std::getenv("PATH");
  const process_result run = run_process(
      {.argv = argv,
       .input = input,
       .environment = {"LC_ALL=C.UTF-8", "GROFF_NO_SGR=1", "PATH=" + std::string(path ? path : "")},
       .only_environment = true,
       .deadline_ms = monotonic_ms() + deadline_ms,
       .output_limit = largest_rendering,
       .confined = groff_confinement(root)});
  if (!succeeded(run) || run.output.empty()) {
    why = groff_failure(run, deadline_ms);
    return false;
  }
  return help_page_from(run.output, to_cp437, page, why);
}

}  // namespace nebhelp
