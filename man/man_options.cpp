#include "man/man_options.h"

#include <algorithm>
#include <cctype>
#include <set>

#include "authoring/entry_lines.h"

namespace nebhelp {
namespace {

// Where text on the line of a short option may begin, past its indent: the
// hanging indent of a list sets it well apart from the option, while a line
// of running text that happens to begin with one has only the blanks of
// justification after it.
constexpr std::size_t hanging_text = 5;

std::size_t indent_of(std::string_view line) {
  return std::min(line.find_first_not_of(' '), line.size());
}

bool blank(std::string_view line) {
  return indent_of(line) == line.size();
}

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
      beside = form.size() + 1;
      return forms;
    }
    at = comma + 1;
  }
  return forms;
}

bool tag_line(std::string_view line, std::size_t indent) {
  std::size_t beside;
  return indent_of(line) == indent && !tag_forms(line.substr(indent), beside).empty();
}

}  // namespace

std::vector<option_paragraph> option_paragraphs(std::string_view body) {
  const std::vector<std::string_view> lines = lines_of(body);
  std::vector<option_paragraph> out;
  for (std::size_t i = 0; i < lines.size(); ++i) {
    const std::size_t indent = indent_of(lines[i]);
    std::size_t beside;
    std::vector<std::string> forms = tag_forms(lines[i].substr(indent), beside);
    if (forms.empty()) continue;
    std::size_t end = i + 1, last = i;  // past the paragraph; its last line with text
    for (; end < lines.size() && (blank(lines[end]) || indent_of(lines[end]) > indent); ++end)
      if (!blank(lines[end])) last = end;
    // A paragraph of one line, with its text beside the option, stands
    // apart from what follows, as a list's items do, where a line of running
    // text is followed by the next.
    const bool apart =
        i + 1 == lines.size() || blank(lines[i + 1]) || tag_line(lines[i + 1], indent);
    const std::string_view text = lines[i].substr(indent);
    const bool hanging = beside < text.size() && beside >= hanging_text && apart &&
                         std::isalpha(static_cast<unsigned char>(text[beside]));
    if (last == i && !hanging) continue;
    option_paragraph p{std::move(forms), ""};
    for (std::size_t k = i; k <= last; ++k)
      p.text.append(lines[k]).append("\n");
    out.push_back(std::move(p));
    i = last;
  }
  return out;
}

std::string option_name(std::string_view command, std::string_view form) {
  return std::string(command) + " " + std::string(form);
}

}  // namespace nebhelp
