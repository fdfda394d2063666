#include "man/man_options.h"

#include <algorithm>
#include <cctype>
#include <set>

#include "authoring/entry_lines.h"
#include "authoring/line_text.h"

namespace nebhelp {
namespace {

// Where text on the line of a short option may begin, past its indent: the
// hanging indent of a list sets it well apart from the option, while a line
// of running text that happens to begin with one has only the blanks of
// justification after it.
constexpr std::size_t hanging_text = 5;

// An entry's lines hold no tab (their tabs were expanded as they were
// written), so the columns of an indent are its bytes too.

bool option_char(char c) {
  return std::isalnum(static_cast<unsigned char>(c)) || c == '-' || c == '_' || c == '.' ||
         c == '+';
}

// "-e PATTERNS" as "-e", "--color[=WHEN]" as "--color"; "" for what no
// topic names: no option, a lone "-" or "--", a placeholder such as "-NUM".
std::string form_of(std::string_view piece) {
  const std::size_t start = piece.find_first_not_of(' ');
  if (start == std::string_view::npos || piece[start] != '-') return "";
  piece.remove_prefix(start);
  // "-#", a digit for a level: gzip -9.
  if (piece.starts_with("-#") && (piece.size() == 2 || piece[2] == ' ')) return "-#";
  std::size_t end = piece.starts_with("--") ? 2 : 1;
  if (end >= piece.size() || !std::isalnum(static_cast<unsigned char>(piece[end]))) return "";
  while (end < piece.size() && option_char(piece[end]))
    ++end;
  while (piece[end - 1] == '.')  // the end of a sentence
    --end;
  const std::string_view form = piece.substr(0, end);
  const bool placeholder =
      form.size() > 2 && form[1] != '-' && std::all_of(form.begin() + 1, form.end(), [](char c) {
        return std::isupper(static_cast<unsigned char>(c));
      });
  return placeholder ? "" : std::string(form);
}

// The forms of a tag of forms parted by single blanks, each but the last
// perhaps with one argument ("-S .suf --suffix .suf", "-# --fast --best");
// none where the words are anything else, such as a sentence beside a form.
std::vector<std::string> spaced_forms(std::string_view text) {
  std::vector<std::string> forms;
  bool argument = false;  // the word before was one
  for (std::size_t at = 0; at < text.size();) {
    const std::size_t end = std::min(text.find(' ', at), text.size());
    if (end == at) return {};
    if (std::string form = form_of(text.substr(at, end - at)); !form.empty()) {
      forms.push_back(std::move(form));
      argument = false;
    } else if (text[at] == '-' || argument || forms.empty()) {
      return {};
    } else {
      argument = true;
    }
    at = end + 1;
  }
  return forms.size() > 1 ? forms : std::vector<std::string>{};
}

// The forms of a tag line's text, and where the text beside them begins
// (npos when the tag has the line to itself): past a run of blanks, or one
// blank after a lone form. No forms when the line is no option's tag.
std::vector<std::string> tag_forms(std::string_view text, std::size_t& beside) {
  std::vector<std::string> forms;
  std::set<std::string> seen;
  beside = std::string_view::npos;
  if (const std::size_t gap = text.find("  "); gap != std::string_view::npos) {
    beside = text.find_first_not_of(' ', gap);
    text = text.substr(0, gap);
  }
  for (std::size_t at = 0; at <= text.size();) {
    const std::size_t comma = std::min(text.find(',', at), text.size());
    const std::string form = form_of(text.substr(at, comma - at));
    // A piece that is no option ends the tag: it was a sentence after all.
    if (form.empty()) return at == 0 ? std::vector<std::string>{} : forms;
    if (seen.insert(form).second) forms.push_back(form);
    if (at == 0 && comma == text.size() && form.size() < text.size() && text[form.size()] == ' ' &&
        beside == std::string_view::npos) {
      if (std::vector<std::string> spaced = spaced_forms(text); !spaced.empty()) return spaced;
      beside = form.size() + 1;
      return forms;
    }
    at = comma + 1;
  }
  return forms;
}

// A tag as the forms' reader takes it: past a list's bullet ("o   -r",
// which code page 437 may show as "?"), "/" and "or" between forms read as
// commas, and no colon at its end ("--raw-output / -r:", "--slurp/-s:").
std::string tag_text(std::string_view text) {
  static constexpr std::string_view bullets = "?o*+\xF9\xFA\xFE";
  if (text.size() > 3 && bullets.find(text[0]) != std::string_view::npos && text[1] == ' ' &&
      text[2] == ' ')
    text.remove_prefix(text.find_first_not_of(' ', 1));
  std::string out(text);
  for (const std::string_view between : {" / -", "/-", "  or  -", " or -"})
    for (std::size_t at = 0; (at = out.find(between, at)) != std::string::npos; at += 3)
      out.replace(at, between.size(), ", -");
  if (const std::size_t end = out.find("  "); (end == std::string::npos ? out.size() : end) > 0) {
    const std::size_t last = (end == std::string::npos ? out.size() : end) - 1;
    if (out[last] == ':') out.erase(last, 1);
  }
  return out;
}

// The forms of a tag as written, each "-pNUM" or "-pnum" (patch's, where
// the tag also holds "--strip=num") as "-p", the form a topic holds.
std::vector<std::string> line_forms(std::string_view line, std::size_t& beside) {
  const std::string tag = tag_text(line);
  std::vector<std::string> forms = tag_forms(tag, beside);
  std::set<std::string_view> arguments;  // of the long forms: "num" of "--strip=num"
  for (std::size_t at = tag.find('='); at != std::string::npos; at = tag.find('=', at + 1))
    arguments.insert(std::string_view(tag).substr(
        at + 1, std::min(tag.find_first_of(" ,]", at), tag.size()) - at - 1));
  for (std::string& form : forms) {
    if (form.size() <= 2 || form[1] == '-') continue;
    const std::string_view rest = std::string_view(form).substr(2);
    const bool placeholder =
        std::all_of(rest.begin(), rest.end(),
                    [](char c) { return std::isupper(static_cast<unsigned char>(c)); }) ||
        (arguments.contains(rest) && tag.find(form + "=") == std::string::npos);
    if (placeholder) form.resize(2);
  }
  return forms;
}

bool tag_line(std::string_view line, std::size_t indent) {
  std::size_t beside;
  return indent_of(line, entry_tab_width) == indent &&
         !line_forms(line.substr(indent), beside).empty();
}

// The form that a paragraph of prose is about: "The -e option is used...",
// "If the -u option is given...", its blanks of justification as one.
std::string prose_form(std::string_view line) {
  std::string words;
  for (const char c : line)
    if (c != ' ' || (!words.empty() && words.back() != ' ')) words += c;
  for (const std::string_view start : {"The ", "If the "}) {
    if (!words.starts_with(start)) continue;
    const std::size_t end = words.find(' ', start.size());
    // "The -P option to xargs(1)" is another program's.
    if (end == std::string::npos || words.compare(end, 8, " option ") != 0 ||
        words.compare(end + 8, 3, "to ") == 0 || words.compare(end + 8, 3, "of ") == 0)
      return "";
    const std::string form =
        form_of(std::string_view(words).substr(start.size(), end - start.size()));
    return form.size() == end - start.size() ? form : "";
  }
  return "";
}

// The paragraphs of prose that describe one option each, for options that
// no tag gives.
void add_prose_paragraphs(const std::vector<std::string_view>& lines,
                          std::vector<option_paragraph>& out) {
  std::set<std::string> tagged;
  for (const option_paragraph& p : out)
    tagged.insert(p.forms.begin(), p.forms.end());
  for (std::size_t i = 0; i < lines.size(); ++i) {
    if (blank_line(lines[i]) || (i > 0 && !blank_line(lines[i - 1]))) continue;
    const std::size_t indent = indent_of(lines[i], entry_tab_width);
    std::string form = prose_form(lines[i].substr(indent));
    if (form.empty() || !tagged.insert(form).second) continue;
    option_paragraph p{{std::move(form)}, ""};
    for (; i < lines.size() && !blank_line(lines[i]) &&
           indent_of(lines[i], entry_tab_width) == indent;
         ++i)
      p.text.append(lines[i]).append("\n");
    out.push_back(std::move(p));
  }
}

}  // namespace

std::vector<option_paragraph> option_paragraphs(std::string_view body) {
  const std::vector<std::string_view> lines = lines_of(body);
  std::vector<option_paragraph> out;
  for (std::size_t i = 0; i < lines.size(); ++i) {
    const std::size_t indent = indent_of(lines[i], entry_tab_width);
    std::size_t beside;
    std::vector<std::string> forms = line_forms(lines[i].substr(indent), beside);
    if (forms.empty()) continue;
    // Tags that have their lines to themselves, with at most an argument,
    // one under the other, name one paragraph: "-O file" over
    // "--output-document=file".
    const std::size_t first = i;
    auto alone = [&](std::size_t line, std::size_t at) {
      const std::string_view text = lines[line].substr(indent);
      return at == std::string_view::npos ||
             (at < text.size() && text.find(' ', at) == std::string_view::npos);
    };
    for (std::size_t more_beside; alone(i, beside) && i + 1 < lines.size() &&
                                  indent_of(lines[i + 1], entry_tab_width) == indent;) {
      std::vector<std::string> more = line_forms(lines[i + 1].substr(indent), more_beside);
      if (more.empty() || !alone(i + 1, more_beside)) break;
      for (std::string& form : more)
        if (std::find(forms.begin(), forms.end(), form) == forms.end())
          forms.push_back(std::move(form));
      ++i;
      beside = more_beside;
    }
    std::size_t end = i + 1, last = i;  // past the paragraph; its last line with text
    for (; end < lines.size() &&
           (blank_line(lines[end]) || indent_of(lines[end], entry_tab_width) > indent);
         ++end)
      if (!blank_line(lines[end])) last = end;
    // A paragraph of one line, with its text beside the option, stands
    // apart from what follows, as a list's items do, where a line of running
    // text is followed by the next.
    const bool apart =
        i + 1 == lines.size() || blank_line(lines[i + 1]) || tag_line(lines[i + 1], indent);
    const std::string text = tag_text(lines[i].substr(indent));
    const bool hanging = beside < text.size() && beside >= hanging_text && apart &&
                         std::isalpha(static_cast<unsigned char>(text[beside]));
    if (last == i && !hanging) continue;
    option_paragraph p{std::move(forms), ""};
    for (std::size_t k = first; k <= last; ++k)
      p.text.append(lines[k]).append("\n");
    out.push_back(std::move(p));
    i = last;
  }
  add_prose_paragraphs(lines, out);
  return out;
}

std::vector<std::string> named_forms(const option_paragraph& p) {
  std::vector<std::string> out;
  for (const std::string& form : p.forms) {
    out.push_back(form);
    if (form == "-#")
      for (char digit = '1'; digit <= '9'; ++digit)
        out.push_back(std::string("-") + digit);
  }
  return out;
}

std::string option_name(std::string_view command, std::string_view form) {
  return std::string(command) + " " + std::string(form);
}

}  // namespace nebhelp
