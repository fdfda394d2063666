#include "info/info_entry.h"

#include <algorithm>
#include <cctype>

namespace nebhelp {
namespace {

// Marks such as "\0\b[index\0\b]" and "\0\b[image src=...\0\b]", and the
// quote bytes around node names that hold commas or colons.
std::string without_marks(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  const std::string_view open("\0\b[", 3), close("\0\b]", 3);
  for (std::size_t i = 0; i < text.size();) {
    if (text.substr(i, 3) == open) {
      const std::size_t end = text.find(close, i + 3);
      i = end == std::string_view::npos ? text.size() : end + 3;
    } else {
      if (text[i] != '\x7f') out += text[i];
      ++i;
    }
  }
  return out;
}

// A node's heading: its first line, where a line of "*", "=", "-" or "."
// alone underlines it.
std::string_view heading(std::string_view text) {
  text.remove_prefix(std::min(text.find_first_not_of('\n'), text.size()));
  const std::size_t end = text.find('\n');
  if (end == std::string_view::npos || end + 1 == text.size()) return {};
  std::string_view next = text.substr(end + 1);
  next = next.substr(0, next.find('\n'));
  const char u = next[0];
  if (std::string_view("*=-.").find(u) == std::string_view::npos ||
      next.find_first_not_of(u) != std::string_view::npos)
    return {};
  return text.substr(0, end);
}

// The heading without its number ("8.4 Invoking 'xargs'" gives "Invoking
// 'xargs'"), where it says more than the node's name; else "".
std::string described_by(std::string_view heading, std::string_view name) {
  const std::size_t space = heading.find(' ');
  if (space != std::string_view::npos && space > 0 &&
      heading.substr(0, space).find_first_not_of("0123456789.ABCDEFGHIJKLMNOPQRSTUVWXYZ") ==
          std::string_view::npos &&
      std::isdigit(static_cast<unsigned char>(heading[space - 1])))
    heading.remove_prefix(space + 1);
  auto plain = [](std::string_view s) {
    std::string out;
    for (const char c : s)
      if (std::isalnum(static_cast<unsigned char>(c)) || c == ' ')
        out += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return out;
  };
  return plain(heading) == plain(name) ? "" : std::string(heading);
}

}  // namespace

node_entry entry_of_node(const info_manual& manual, const info_node& node,
                         const code_page_converter& from_coding, std::size_t line_limit,
                         long long deadline_ms) {
  node_entry e;
  std::string plain = without_marks(node.text);
  std::string described = node.description;
  if (described.empty()) described = described_by(heading(plain), node.name);
  e.title = entry_title(to_code_page(from_coding, "(" + manual.name + ")" + node.name),
                        to_code_page(from_coding, described));
  std::string text = to_code_page(from_coding, plain);
  std::string().swap(plain);  // a node may be as large as a manual: one copy at a time
  std::size_t rows = 0;
  e.late = !fit_body_by(text, deadline_ms, line_limit, e.body, rows, e.dropped);
  if (e.late) return e;
  if (rows > line_limit) {
    e.lines_left = rows - line_limit;
    // One row at most, however long the node's name.
    const std::string more = "[" + count_of(e.lines_left, "line", "lines") +
                             " more in the manual: info '(" + manual.name + ")" + node.name + "']";
    add_fitted_line(e.body,
                    shortened(one_line(to_code_page(from_coding, more)), longest_shown_line),
                    e.dropped);
  }
  return e;
}

}  // namespace nebhelp
