#include "groff/man_page.h"

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <optional>
#include <random>
#include <set>
#include <vector>

#include "authoring/code_page.h"
#include "authoring/entry_lines.h"
#include "authoring/line_text.h"
#include "groff/man_source.h"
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
      text.append(entry_tab_width - text.size() % entry_tab_width, ' ');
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

// What groff is run with for a page: its arguments, which depend on the
// source, and the source as it is fed in.
struct groff_job {
  std::vector<std::string> argv;
  std::string input;
};

groff_job groff_job_for(std::string_view source, const std::string& root, bool narrower) {
  groff_job job;
  job.input = guarded_source(source, root);
  if (narrower) job.input = with_narrower_tables(job.input);
  // No hyphenation, so that names stay whole; no SGR or overstrikes.
  const std::string width = "=" + std::to_string(man_width) + "n";
  job.argv = {"groff",  "-man",   "-Tutf8", "-rLL" + width, "-rLT" + width,
              "-rcR=1", "-rHY=0", "-P-c",   "-P-b",         "-P-u"};
  // Most pages are plain ASCII, which needs no conversion into groff's input.
  if (std::any_of(job.input.begin(), job.input.end(), [](char c) { return c & 0x80; }))
    job.argv.push_back("-k");
  // The first line may name the preprocessors the page needs: '\" tep. Those
  // that can copy a file in (pic's copy, eqn's include) are left out where
  // the page holds such a line. A table gets tbl whatever that line says, as
  // man gives it: many pages have tables and no such line.
  std::string wanted;
  if (source.starts_with("'\\\" ")) wanted = source.substr(4, source.find('\n') - 4);
  if (has_request(job.input, "TS")) wanted += 't';
  for (const char p : std::string_view("tep"))
    if (wanted.find(p) != std::string::npos && !copies_in(source, p))
      job.argv.push_back(std::string("-") + p);
  return job;
}

process_result run_groff(const std::vector<std::string>& argv, std::string_view input,
                         const std::string& root, int deadline_ms) {
  // No variable of ours reaches the page (\V), nor HOME, where groff looks for macro files.
  const char* path = std::getenv("PATH");
  return run_process(
      {.argv = argv,
       .input = input,
       .environment = {"LC_ALL=C.UTF-8", "GROFF_NO_SGR=1", "PATH=" + std::string(path ? path : "")},
       .only_environment = true,
       .deadline_ms = monotonic_ms() + deadline_ms,
       .output_limit = largest_rendering,
       .confined = groff_confinement(root)});
}

// Requests whose effect outlives the page that makes them and that no
// environment holds: definitions, registers, strings, traps, translations,
// the control and escape characters, fonts, diversions, files. The man
// macros' own state is set anew by each page's TH, and the environment is
// restored between pages.
const std::set<std::string_view>& lasting_requests() {
  static const std::set<std::string_view> names = {
      "de",       "de1",       "dei",   "dei1",    "am",      "am1",       "ami",   "ami1",
      "ds",       "ds1",       "as",    "as1",     "nr",      "rr",        "rn",    "rm",
      "als",      "aln",       "af",    "tr",      "trin",    "trnt",      "char",  "fchar",
      "schar",    "fschar",    "rchar", "ev",      "evc",     "wh",        "ch",    "dt",
      "it",       "itc",       "em",    "blm",     "lsm",     "do",        "mso",   "cc",
      "c2",       "ec",        "eo",    "po",      "pl",      "pn",        "fp",    "ftr",
      "bd",       "cs",        "kern",  "lg",      "cflags",  "hw",        "hcode", "hla",
      "hlm",      "hpf",       "hpfa",  "hpfcode", "special", "fspecial",  "sty",   "fzoom",
      "di",       "da",        "box",   "boxa",    "warn",    "open",      "opena", "write",
      "writec",   "writem",    "close", "sy",      "pi",      "pso",       "nx",    "so",
      "defcolor", "substring", "chop",  "length",  "index",   "asciify",   "ab",    "ex",
      "rd",       "output",    "nroff", "troff",   "vpt",     "composite", "hym",   "hys"};
  return names;
}

constexpr std::size_t long_title_line = 60;

// The arguments of a request's line as written, up to a comment: quoted
// ones without their quotes, the others up to a blank.
std::vector<std::string_view> arguments_of(std::string_view line) {
  line = line.substr(0, line.find("\\\""));
  std::vector<std::string_view> out;
  for (std::size_t at = line.find_first_not_of(" \t"); at < line.size();
       at = line.find_first_not_of(" \t", at)) {
    const bool quoted = line[at] == '"';
    const std::size_t from = at + quoted;
    const std::size_t end =
        std::min(quoted ? line.find('"', from) : line.find_first_of(" \t", from), line.size());
    out.push_back(line.substr(from, end - from));
    at = end + quoted;
  }
  return out;
}

// How many columns an argument takes at most, where its escapes are those
// of one character or none; none for another escape.
std::optional<std::size_t> width_of(std::string_view argument) {
  std::size_t width = 0;
  for (std::size_t at = 0; at < argument.size();) {
    const char e = argument[at] == '\\' && at + 1 < argument.size() ? argument[at + 1] : '\0';
    if (argument[at] != '\\') {
      ++width, ++at;
    } else if (std::string_view("-e &|^").find(e) != std::string_view::npos) {
      ++width, at += 2;  // a character, or less
    } else if (e == '(' && at + 3 < argument.size()) {
      ++width, at += 4;  // a named character
    } else if (e == 'f' && at + 2 < argument.size() && argument[at + 2] != '(' &&
               argument[at + 2] != '[') {
      at += 3;  // a font
    } else {
      return std::nullopt;
    }
  }
  return width;
}

// Whether a part of the header or footer that a TH line gives could come
// near the width of the line: the title with its section (at both ends of
// the header and at the right of the footer), the date, the source or the
// manual's name. A part wider than the line starts before its left edge,
// which a shared run does not always draw as a run of its own does; parts
// that only overlap each other are drawn alike. An argument with an
// escape, whose width its spelling does not tell, counts the line's whole
// length instead.
bool crowded_title(std::string_view arguments) {
  const std::vector<std::string_view> a = arguments_of(arguments);
  std::vector<std::size_t> widths;
  for (const std::string_view argument : a) {
    const std::optional<std::size_t> w = width_of(argument);
    if (!w) return arguments.size() > long_title_line;
    widths.push_back(*w);
  }
  widths.resize(std::max<std::size_t>(widths.size(), 5));
  const std::size_t widest = static_cast<std::size_t>(man_width) - 16;
  return widths[0] + widths[1] + 2 > widest || widths[2] > widest || widths[3] > widest ||
         widths[4] > widest;
}

// How the page may share a run: not at all where it is mdoc or has other
// than one TH or a crowded one; last where it makes a lasting change, as then none comes
// after it to be changed. Every place a request could start is looked at,
// after a blank or a brace too (".if n .nr x 1"), so a page is taken to
// make a change more often than it does, never less.
run_share share_of(std::string_view input) {
  if (has_request(input, "Dd")) return run_share::alone;
  bool lasting = input.find("\\R") != std::string_view::npos ||
                 input.find("\\n+") != std::string_view::npos ||
                 input.find("\\n-") != std::string_view::npos;
  std::size_t titles = 0;
  for (std::size_t at = 0; at < input.size(); ++at) {
    const char c = input[at];
    if (c != '.' && c != '\'') continue;
    if (at > 0 && std::string_view(" \t\n{").find(input[at - 1]) == std::string_view::npos)
      continue;
    const std::size_t from = input.find_first_not_of(" \t", at + 1);
    if (from == std::string_view::npos) break;
    std::size_t end = input.find_first_of(" \t\n\\", from);
    if (end == std::string_view::npos) end = input.size();
    const std::string_view name = input.substr(from, end - from);
    if (name == "TH" && ++titles && crowded_title(input.substr(end, input.find('\n', end) - end)))
      return run_share::alone;
    lasting = lasting || lasting_requests().contains(name);
  }
  if (titles != 1) return run_share::alone;
  return lasting ? run_share::last : run_share::any;
}

// Lines whose justified blanks show the turn: it is the first's at the
// start of a run, and the second's once the turn is back where a run
// starts.
constexpr std::string_view first_turn = "x    x   x", second_turn = "x   x    x";

// The input of one groff run of the pages (guarded sources), each turned
// back to where a run of its own begins, shown by a turn's line before it,
// and ending in the token.
std::string shared_run_input(const std::vector<std::string>& inputs, const std::string& token) {
  // A title of our own loads the macros as a page's first TH does; the
  // environment then is kept and restored before each page, as a page's TH
  // does not set all of it (hyphenation, say). The turn's lines have an
  // environment of their own. Each page ends with the footer that the end
  // of a run gives (the run's own end repeats the last one, after the last
  // token).
  const std::string tl = ".tl |" + token + "|||\n";
  const std::string line = ".ev nebhelp-turn\nx x x\n.brp\n.ev\n";
  // troff itself turns each page back: a turn's line diverted at the run's
  // start keeps how that turn spaces it, and one diverted before each page,
  // compared with it, says whether one more (diverted too) must go before
  // the page's own turn's line. The comparison sees the blanks as spaced;
  // chop takes the diversions' line feeds, which no comparison takes.
  auto diverted = [](std::string_view name) {
    return ".ev nebhelp-turn\n.di " + std::string(name) + "\nx x x\n.brp\n.di\n.chop " +
           std::string(name) + "\n.ev\n";
  };
  const std::string turn_back = diverted("nebhelp-now") +
                                ".if !'\\*[nebhelp-now]'\\*[nebhelp-start]' \\{\\\n" +
                                diverted("nebhelp-now") + "\\}\n" + line;
  // A page begins at the top of a page of the length a run starts with, as
  // where the pages break moves a table's rows.
  // The macros' own environments, for the header and footer and for tags,
  // are made anew, as a run of its own makes them.
  const std::string restart =
      ".rs\n.bp\n.pl \\n[nebhelp-pl]u\n.nr an-first 1\n.evc nebhelp-start\n"
      ".ev an-1\n.evc nebhelp-new\n.ev\n.ev an-2\n.evc nebhelp-new\n.ev\n";
  std::string input = ".nr nebhelp-pl \\n[.p]\n.ev nebhelp-new\n.ev\n" +
                      with_narrower_tables(".TH nebhelp 7\n") +
                      ".br\n.ev nebhelp-start\n.evc 0\n.ev\n"
                      ".ev nebhelp-turn\n.ll 10n\n.ad b\n.fi\n.ev\n" +
                      diverted("nebhelp-start");
  for (const std::string& page : inputs) {
    input += turn_back + tl + restart + page;
    if (!input.ends_with('\n')) input += '\n';
    input += ".br\n.sp 3\n.an-p-footer\n.sp\n" + tl;
  }
  return input;
}

// Splits a shared run's output of COUNT pages at the tokens: the turn's
// lines before each page, then the page. Sets turned[k] to whether page k
// began where a run of its own begins and points a part at each page's.
// False when it does not split into one part a page.
bool split_shared_output(std::string_view output, const std::string& token, std::size_t count,
                         std::vector<bool>& turned, std::vector<std::string_view>& parts) {
  turned.assign(count, false);
  parts.clear();
  std::size_t part = 0, from = 0;
  bool second = false;  // of the last turn's line seen
  for (std::size_t at = 0; at < output.size();) {
    std::size_t end = output.find('\n', at);
    end = end == std::string_view::npos ? output.size() : end + 1;
    std::string_view text = output.substr(at, end - at);
    text.remove_prefix(std::min(text.find_first_not_of(' '), text.size()));
    while (!text.empty() && (text.back() == '\n' || text.back() == ' '))
      text.remove_suffix(1);
    if (text == token) {
      if (part / 2 == count) return false;
      if (part % 2 == 0) turned[part / 2] = second;
      if (part % 2 == 1) parts.push_back(output.substr(from, at - from));
      ++part;
      from = end;
    } else if (part % 2 == 0 && (text == first_turn || text == second_turn)) {
      second = text == second_turn;
    }
    at = end;
  }
  return part == 2 * count;
}

// One groff run of the pages: keeps the run's output, with turned and parts
// as split_shared_output sets them. False when the run fails or does not
// split into one part a page.
bool shared_run(const std::vector<std::string>& inputs, const std::vector<std::string>& argv,
                const std::string& root, const std::string& token, int deadline_ms,
                std::vector<bool>& turned, std::string& output,
                std::vector<std::string_view>& parts) {
  process_result run = run_groff(argv, shared_run_input(inputs, token), root, deadline_ms);
  if (!succeeded(run)) return false;
  output = std::move(run.output);
  return split_shared_output(output, token, inputs.size(), turned, parts);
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

bool help_page_from(std::string_view rendered, const code_page_converter& to_cp437, help_page& page,
                    std::string& why) {
  const std::string text = to_code_page(to_cp437, plain(rendered));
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
    if (blank_line(line)) {
      gap = !page.body.empty();
      continue;
    }
    if (gap) page.body += '\n';
    gap = false;
    add_lines(page.body, line);
  }
  return true;
}

bool render_man_page(std::string_view source, const std::string& root,
                     const code_page_converter& to_cp437, int deadline_ms, help_page& page,
                     std::string& why) {
  const groff_job job = groff_job_for(source, root, true);
  const process_result run = run_groff(job.argv, job.input, root, deadline_ms);
  if (!succeeded(run) || run.output.empty()) {
    why = groff_failure(run, deadline_ms);
    return false;
  }
  return help_page_from(run.output, to_cp437, page, why);
}

std::string shared_run_key(std::string_view source, const std::string& root, run_share& share) {
  const groff_job job = groff_job_for(source, root, false);
  // The guard's own first line removes requests once, as it may again.
  const std::size_t guard = job.input.find('\n');
  share = share_of(std::string_view(job.input).substr(guard == std::string::npos ? 0 : guard + 1));
  if (share == run_share::alone) return "";
  std::string key = root;
  for (const std::string& a : job.argv)
    key += '\n' + a;
  return key;
}

bool render_man_pages(const std::vector<std::string_view>& sources, const std::string& root,
                      const code_page_converter& to_cp437, int deadline_ms,
                      std::vector<help_page>& pages) {
  if (sources.empty()) return true;
  // A line no page can write: it holds numbers drawn for this run.
  std::random_device random;
  const std::string token =
      "nebhelp-page-end-" + std::to_string(random()) + "-" + std::to_string(random());
  std::vector<std::string> inputs;
  std::vector<std::string> argv;
  for (std::size_t k = 0; k < sources.size(); ++k) {
    groff_job job = groff_job_for(sources[k], root, false);
    if (k == 0) argv = std::move(job.argv);
    inputs.push_back(std::move(job.input));
  }
  // Justified lines take their extra blanks from the left and the right in
  // turn, a turn that no request resets. The run turns each page back to
  // where a run of its own begins, and its turn's lines say whether it did.
  const std::size_t n = sources.size();
  std::vector<bool> turned;
  std::string output;
  std::vector<std::string_view> parts;
  // No page of this machine's is left off it (a full import found none); one
  // that was would send the run to be rendered page by page.
  if (!shared_run(inputs, argv, root, token, deadline_ms, turned, output, parts) ||
      std::find(turned.begin(), turned.end(), false) != turned.end())
    return false;
  pages.assign(n, {});
  for (std::size_t k = 0; k < n; ++k) {
    std::string why;
    if (!help_page_from(parts[k], to_cp437, pages[k], why)) return false;
  }
  return true;
}

}  // namespace nebhelp
