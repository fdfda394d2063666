#include "builtins/zsh_builtins.h"

#include <algorithm>
#include <filesystem>

#include "authoring/entry_lines.h"
#include "authoring/line_text.h"
#include "builtins/shell_run.h"
#include "groff/man_page.h"
#include "groff/man_source.h"

namespace nebhelp {
namespace {

// Put before each item's tag in the source, it shows which lines of the
// rendered page are tags, and makes each tag as wide as the step to the text
// at least, so that groff sets the text on the lines below it.
constexpr std::string_view item_mark = "@@TAG@@";

// groff renders no tab, so the columns of an indent are its bytes too.

// The first sentence of a paragraph, its justified blanks as one.
std::string first_sentence(const std::vector<std::string>& lines, std::size_t from) {
  std::string text;
  for (std::size_t i = from; i < lines.size() && !blank_line(lines[i]); ++i) {
    for (const char c : lines[i].substr(indent_of(lines[i], entry_tab_width)))
      if (c != ' ' || (!text.empty() && text.back() != ' ')) text += c;
    text += ' ';
    if (const std::size_t stop = text.find(". "); stop != std::string::npos)
      return text.substr(0, stop + 1);
  }
  while (!text.empty() && text.back() == ' ')
    text.pop_back();
  return text;
}

}  // namespace

std::string marked_items(std::string_view source) {
  std::string out;
  int depth = 0;  // of .RS blocks: a list nested in an item has .TP items of its own
  bool in_list = false, tag_next = false;
  for (std::string_view line : lines_of(source)) {
    if (line.starts_with(".SH")) in_list = line.find("BUILTIN COMMANDS") != std::string_view::npos;
    if (line.starts_with(".RS")) ++depth;
    if (line.starts_with(".RE") && depth > 0) --depth;
    const bool request = line.starts_with('.') || line.starts_with('\'');
    if (in_list && depth == 0 && line.starts_with(".TP")) {
      tag_next = true;
    } else if (tag_next && !request) {
      tag_next = false;
      // A tag that begins with blanks goes on the synopsis of the tag before it.
      std::string_view text = line;
      while (text.starts_with("\\f") && text.size() > 2)
        text.remove_prefix(text[2] == '(' ? 5 : 3);
      if (!text.starts_with(' ')) out += item_mark;
    }
    out += line;
    out += '\n';
  }
  return out;
}

std::vector<shell_entry> zsh_entries(std::string_view page,
                                     const std::vector<std::string>& builtins,
                                     std::size_t& dropped) {
  std::vector<std::string> lines;
  std::vector<bool> tag;  // the line was marked
  for (const std::string_view line : lines_of(page)) {
    const std::size_t mark = line.find(item_mark);
    tag.push_back(mark != std::string_view::npos);
    lines.emplace_back(line);
    if (tag.back()) lines.back().erase(mark, item_mark.size());
  }
  std::size_t i = 0;
  while (i < lines.size() && !tag[i])
    ++i;
  if (i == lines.size()) return {};
  const std::size_t list = indent_of(lines[i], entry_tab_width);
  // Text lies a step further in than the tags; a synopsis line that goes on
  // past the row, less far.
  const std::size_t text_indent = list + 7;
  auto in_tags = [&](std::size_t k) {
    return tag[k] || (!blank_line(lines[k]) && indent_of(lines[k], entry_tab_width) > 0 &&
                      indent_of(lines[k], entry_tab_width) < text_indent);
  };
  auto in_section = [&](std::size_t k) {
    return blank_line(lines[k]) || indent_of(lines[k], entry_tab_width) > 0;
  };
  std::vector<shell_entry> out;
  while (i < lines.size() && tag[i]) {
    const std::string name(first_word(lines[i]));
    shell_entry e{name, "builtin", {name}, "", ""};
    std::size_t k = i + 1;
    for (; k < lines.size() && in_tags(k); ++k) {
      const std::string word(first_word(lines[k]));
      if (tag[k] && std::find(builtins.begin(), builtins.end(), word) != builtins.end() &&
          std::find(e.names.begin(), e.names.end(), word) == e.names.end())
        e.names.push_back(word);
    }
    std::size_t end = k;
    while (end < lines.size() && in_section(end) && !tag[end])
      ++end;
    if (k < end && !blank_line(lines[k])) e.description = first_sentence(lines, k);
    std::size_t last = end;
    while (last > i && blank_line(lines[last - 1]))
      --last;
    for (std::size_t l = i; l < last; ++l) {
      std::string_view line = lines[l];
      line.remove_prefix(std::min(list, indent_of(line, entry_tab_width)));
      add_fitted_line(e.body, line, dropped);
    }
    // An item that the running zsh lacks is the builtin of a module that
    // it does not load by itself (stat of zsh/stat): there the command runs.
    if (std::find(builtins.begin(), builtins.end(), name) != builtins.end())
      out.push_back(std::move(e));
    i = end;
  }
  return out;
}

shell_read read_zsh_builtins(int deadline_ms, const code_page_converter& to_cp437,
                             std::string& page, std::vector<std::string>& builtins,
                             diagnostics& problems) {
  std::string names, where;
  // -f: none of the user's startup files.
  if (const shell_read read = run_shell({"zsh", "-f", "-c", "print -rl -- ${(k)builtins}"}, {},
                                        deadline_ms, names, problems);
      read != shell_read::done)
    return read;
  for (const std::string_view name : lines_of(names))
    builtins.emplace_back(name);
  if (diagnostics unfound; run_shell({"man", "-w", "zshbuiltins"}, {}, deadline_ms, where,
                                     unfound) != shell_read::done) {
    problems.push_back({"", 0, "zsh is installed, but not its manual zshbuiltins(1)", false});
    return shell_read::not_installed;
  }
  const std::string path = where.substr(0, where.find('\n'));
  diagnostics unread;
  // Packed as man packs its pages, with gzip or another.
  const auto source = read_man_source(path, unread);
  if (!source) {
    problems.push_back(unread.empty() ? diagnostic{path, 0, "cannot be read", false}
                                      : unread.back());
    return shell_read::failed;
  }
  help_page rendered;
  // The page's man tree holds the pages it may include.
  const std::string root = std::filesystem::path(path).parent_path().parent_path().string();
  if (std::string why;
      !render_man_page(marked_items(*source), root, to_cp437, deadline_ms, rendered, why)) {
    problems.push_back({path, 0, std::move(why), false});
    return shell_read::failed;
  }
  page = std::move(rendered.body);
  return shell_read::done;
}

}  // namespace nebhelp
