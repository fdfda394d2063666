#include "text/markdown.h"

#include <algorithm>
#include <cctype>

#include "authoring/entry_lines.h"
#include "authoring/line_text.h"

namespace nebhelp {
namespace {

// How much further in than a line of code its wrapped rest goes, to show that
// it is the same line.
constexpr std::size_t code_hanging = 4;

// Markdown's tab stops.
constexpr std::size_t tab_width = 4;

// "#", "##" or "###" and a blank: the level, else 0.
int heading_level(std::string_view line) {
  if (indent_of(line, tab_width) > 3) return 0;
  line = trimmed(line);
  std::size_t n = 0;
  while (n < line.size() && line[n] == '#')
    ++n;
  return n >= 1 && n <= 3 && (n == line.size() || line[n] == ' ') ? static_cast<int>(n) : 0;
}

// A line of "=" or "-" alone under a paragraph's line: its level, else 0.
int underline_level(std::string_view line) {
  line = trimmed(line);
  if (line.empty() || (line[0] != '=' && line[0] != '-')) return 0;
  if (line.find_first_not_of(line[0]) != std::string_view::npos) return 0;
  return line[0] == '=' ? 1 : 2;
}

bool fence(std::string_view line) {
  line = trimmed(line);
  return line.starts_with("```") || line.starts_with("~~~");
}

// A list item's marker ("- ", "* ", "+ ", "1. ", "2) ") after its indent:
// the width of indent and marker, where the item's text begins; else 0.
std::size_t item_text_at(std::string_view line) {
  const std::size_t at = line.find_first_not_of(' ');
  if (at == std::string_view::npos) return 0;
  std::size_t end = at;
  if (line[at] == '-' || line[at] == '*' || line[at] == '+') {
    end = at + 1;
  } else {
    while (end < line.size() && std::isdigit(static_cast<unsigned char>(line[end])))
      ++end;
    if (end == at || end - at > 9 || end == line.size() || (line[end] != '.' && line[end] != ')'))
      return 0;
    ++end;
  }
  if (end >= line.size() || line[end] != ' ') return 0;
  return end + 1;
}

// Where text holds what from `from` on, remembered: asked again from
// further on, it searches only when the place found lies behind, so that a
// text of marks that never close is read once, not once a mark.
struct next_found {
  std::string_view text, what;
  std::size_t at = 0;
  bool known = false;

  std::size_t after(std::size_t start) {
    if (!known || (at != std::string_view::npos && at < start)) {
      at = text.find(what, start);
      known = true;
    }
    return at;
  }
};

// The runs of "`" in text, each with the longest run from it to the end: a
// code span looks for its closing run only where one that long is still to
// come, so that runs that none closes are not each searched to the end.
struct tick_run {
  std::size_t start = 0, longest_from = 0;
};

std::vector<tick_run> tick_runs(std::string_view text) {
  std::vector<tick_run> runs;
  std::vector<std::size_t> lengths;
  for (std::size_t at = text.find('`'); at != std::string_view::npos; at = text.find('`', at)) {
    const std::size_t end = std::min(text.find_first_not_of('`', at), text.size());
    runs.push_back({at, 0});
    lengths.push_back(end - at);
    at = end;
  }
  for (std::size_t i = runs.size(), longest = 0; i-- > 0;)
    runs[i].longest_from = longest = std::max(longest, lengths[i]);
  return runs;
}

// Emphasis marks and links as their text; code spans and everything else as written.
std::string inline_text(std::string_view text) {
  std::string out;
  next_found link_middle{text, "]("}, link_end{text, ")"};
  const std::vector<tick_run> runs = tick_runs(text);
  std::size_t later_run = 0;  // of runs, the first that may close the code span
  for (std::size_t i = 0; i < text.size(); ++i) {
    const char c = text[i];
    if (c == '`') {  // a code span stays whole
      const std::size_t run = text.find_first_not_of('`', i) - i;
      while (later_run < runs.size() && runs[later_run].start < i + run)
        ++later_run;
      const std::size_t close = later_run < runs.size() && runs[later_run].longest_from >= run
                                    ? text.find(text.substr(i, run), i + run)
                                    : std::string_view::npos;
      const std::size_t end = close == std::string_view::npos ? i + run : close + run;
      out += text.substr(i, end - i);
      i = end - 1;
    } else if ((c == '*' || c == '_') && i + 1 < text.size() && text[i + 1] == c) {
      ++i;  // "**strong**" and "__strong__"
    } else if (c == '[' || (c == '!' && i + 1 < text.size() && text[i + 1] == '[')) {
      // "[text](target)" as "text (target)"; an image as its text alone.
      const std::size_t open = c == '!' ? i + 1 : i;
      const std::size_t close = link_middle.after(open);
      const std::size_t end = close == std::string_view::npos ? close : link_end.after(close);
      if (end == std::string_view::npos) {
        out += c;
        continue;
      }
      out += inline_text(text.substr(open + 1, close - open - 1));
      if (c == '[') out += " (" + std::string(text.substr(close + 2, end - close - 2)) + ")";
      i = end;
    } else {
      out += c;
    }
  }
  return out;
}

std::string without_code_marks(std::string_view text) {
  std::string out;
  for (const char c : text)
    if (c != '`') out += c;
  return out;
}

struct writer {
  const code_page_converter& to_cp437;
  std::size_t& dropped;
  std::vector<text_entry> entries;
  std::string paragraph;  // prose not yet written, its lines joined
  std::size_t indent = 0, hanging = 0;
  bool gap = false;  // a blank line is due before the next line written

  std::string& body() { return entries.back().body; }

  void line_out(std::string_view line, std::size_t hang = 0) {
    if (gap && !body().empty()) body() += '\n';
    gap = false;
    add_fitted_line(body(), to_code_page(to_cp437, line), dropped, hang);
  }

  void flush() {
    if (paragraph.empty()) return;
    line_out(std::string(indent, ' ') + inline_text(paragraph), hanging);
    paragraph.clear();
  }

  void add_prose(std::string_view line, std::size_t at, std::size_t hang) {
    if (paragraph.empty()) {
      indent = at;
      hanging = hang;
    } else {
      paragraph += ' ';
    }
    paragraph += trimmed(line);
  }

  void start(std::string heading, int line) {
    flush();
    text_entry e;
    e.heading = plain_heading(heading);
    if (!e.heading.empty()) e.names.push_back(e.heading);
    // A heading that begins with code, such as "`find_topic(topic)`": that word too.
    if (trimmed(heading).starts_with('`')) {
      std::string word = without_code_marks(trimmed(heading));
      word = word.substr(0, std::min(word.find_first_of(" ("), word.size()));
      if (!word.empty() && word != e.heading) e.names.push_back(word);
    }
    e.line = line;
    entries.push_back(std::move(e));
    gap = false;
  }
};

// Reads the lines in turn into the writer's entries: what a line is depends
// on those before it (a fence open, code under way, a list item).
struct markdown_reader {
  std::vector<std::string_view> lines;
  writer w;
  bool in_fence = false, in_code = false, in_comment = false, after_blank = true;
  std::size_t item = 0;  // where the text of the list item under way begins; 0 for none

  // Comments, fences and what they hold, blank lines and indented code:
  // true where line i is one of them, written or left out.
  bool verbatim(std::size_t i) {
    const std::string_view line = lines[i], rest = trimmed(line);
    if (in_comment || rest.starts_with("<!--")) {  // not for the reader
      in_comment = rest.find("-->") == std::string_view::npos;
      return true;
    }
    if (fence(line)) {
      w.flush();
      in_fence = !in_fence;
      after_blank = false;
      return true;
    }
    if (in_fence) {
      w.line_out(line, code_hanging);
      return true;
    }
    if (blank_line(line)) {
      w.flush();
      w.gap = true;
      after_blank = true;
      in_code = false;
      return true;
    }
    // Indented code: four columns past the text it stands in, after a blank line.
    if (!(after_blank || in_code) || indent_of(line, tab_width) < item + 4) return false;
    w.flush();
    w.line_out(line, code_hanging);
    in_code = true;
    return true;
  }

  // Headings of both kinds, rules, and the lines shown each on its own:
  // true where line i is one of them; i moves on past an underline.
  bool block(std::size_t& i, bool was_blank) {
    const std::string_view line = lines[i], rest = trimmed(line);
    if (const int level = heading_level(line)) {
      w.start(std::string(rest.substr(static_cast<std::size_t>(level))), static_cast<int>(i + 1));
      item = 0;
      return true;
    }
    if (w.paragraph.empty() && item == 0 && i + 1 < lines.size() && underline_level(lines[i + 1]) &&
        !item_text_at(line)) {
      w.start(std::string(line), static_cast<int>(i + 1));
      ++i;
      return true;
    }
    if (was_blank && underline_level(line)) return true;  // a rule between paragraphs
    const std::size_t hashes = std::min(rest.find_first_not_of('#'), rest.size());
    const bool deeper = hashes > 3 && (hashes == rest.size() || rest[hashes] == ' ');
    if (!rest.starts_with('|') && !rest.starts_with('>') && !deeper) return false;
    // Table rows, quotes and deeper headings, each a line of its own.
    w.flush();
    w.line_out(deeper ? plain_heading(rest.substr(hashes)) : std::string(line));
    return true;
  }

  // A list item's first line, or prose that begins a paragraph or goes on
  // with one.
  void prose(std::string_view line) {
    const std::size_t at = indent_of(line, tab_width);
    if (const std::size_t text_at = item_text_at(line)) {
      w.flush();
      item = text_at;
      w.add_prose(line, at, text_at - at);
    } else if (!w.paragraph.empty()) {
      w.add_prose(line, 0, 0);  // goes on where it is
    } else if (item && at >= item) {
      w.add_prose(line, item, 0);  // another paragraph of the item
    } else {
      item = 0;
      w.add_prose(line, at, 0);
    }
  }

  void read() {
    for (std::size_t i = 0; i < lines.size(); ++i) {
      if (verbatim(i)) continue;
      const bool was_blank = after_blank;
      in_code = after_blank = false;
      if (!block(i, was_blank)) prose(lines[i]);
    }
    w.flush();
  }
};

}  // namespace

std::string plain_heading(std::string_view heading) {
  heading = trimmed(heading);
  // A closing run of "#" is markup too: "## Install ##".
  while (heading.ends_with('#'))
    heading.remove_suffix(1);
  return std::string(trimmed(without_code_marks(inline_text(trimmed(heading)))));
}

std::vector<text_entry> markdown_entries(std::string_view text, const code_page_converter& to_cp437,
                                         std::size_t& dropped) {
  std::vector<std::string_view> lines = lines_of(text);
  for (std::string_view& line : lines)
    if (line.ends_with('\r')) line.remove_suffix(1);
  markdown_reader r{std::move(lines), writer{to_cp437, dropped, {}, "", 0, 0, false}};
  r.w.start("", 0);
  r.read();
  std::vector<text_entry>& entries = r.w.entries;
  // The text before the first heading only where there is some.
  if (entries.front().body.empty()) entries.erase(entries.begin());
  for (text_entry& e : entries)
    while (e.body.ends_with("\n\n"))
      e.body.pop_back();
  return std::move(entries);
}

}  // namespace nebhelp
