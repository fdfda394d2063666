#include "info/info_manual.h"

#include <algorithm>
#include <cstdlib>
#include <map>
#include <unordered_map>

#include "authoring/entry_lines.h"
#include "authoring/help_names.h"

namespace nebhelp {
namespace {

constexpr char separator = '\x1f';
constexpr char quote = '\x7f';  // around a node name that holds ",", ":" or "."
// The length is given because the mark holds zero bytes: built from the pointer alone, the view
// would be empty, and the search in add_section would match every node.
constexpr std::string_view index_mark = std::string_view("\0\b[index\0\b]", 11);

// The text without blanks at either end, nor the carriage returns at its
// end that a manual written on DOS leaves there.
std::string_view trimmed_of_returns(std::string_view s) {
  const std::size_t start = s.find_first_not_of(" \t");
  if (start == std::string_view::npos) return {};
  return s.substr(start, s.find_last_not_of(" \t\r") - start + 1);
}

// A node name at the start of text: between quote bytes, or up to the first
// byte of `ends`; the rest of text after it in rest.
std::string node_name_at(std::string_view text, std::string_view ends, std::string_view& rest) {
  text = text.substr(std::min(text.find_first_not_of(" \t"), text.size()));
  if (!text.empty() && text[0] == quote) {
    const std::size_t close = text.find(quote, 1);
    const std::size_t end = close == std::string_view::npos ? text.size() : close;
    rest = text.substr(std::min(end + 1, text.size()));
    return std::string(text.substr(1, end - 1));
  }
  const std::size_t end = std::min(text.find_first_of(ends), text.size());
  rest = text.substr(end);
  return std::string(trimmed_of_returns(text.substr(0, end)));
}

// "File: x.info,  Node: sort invocation,  Next: ..." gives "sort invocation".
std::string header_node(std::string_view header) {
  const std::size_t at = header.find("Node:");
  if (at == std::string_view::npos) return "";
  std::string_view rest;
  return node_name_at(header.substr(at + 5), ",\t", rest);
}

// The node that a menu, index or directory entry leads to, at the start of
// text: between quote bytes, or up to a tab, a comma, or a "." that ends the
// text or comes before a blank; the rest after it, that ending dropped.
std::string target_at(std::string_view text, std::string_view& rest) {
  text = text.substr(std::min(text.find_first_not_of(" \t"), text.size()));
  std::string target;
  if (!text.empty() && text[0] == quote) {
    target = node_name_at(text, "", rest);
  } else {
    std::size_t end = 0;
    for (; end < text.size(); ++end) {
      const char c = text[end];
      if (c == '\t' || c == ',') break;
      if (c == '.' && (end + 1 == text.size() || text[end + 1] == ' ' || text[end + 1] == '\t'))
        break;
    }
    target = trimmed_of_returns(text.substr(0, end));
    rest = text.substr(end);
  }
  if (rest.starts_with('.') || rest.starts_with(',')) rest.remove_prefix(1);
  return target;
}

// A menu line "* LABEL: TARGET.  text" or "* TARGET::  text": the target
// and the text beside it; false for a line that is no menu entry, or one
// that leads into another manual ("(manual)node").
bool menu_entry(std::string_view line, std::string& target, std::string& text) {
  if (!line.starts_with("* ")) return false;
  std::string_view rest;
  const std::string label = node_name_at(line.substr(2), ":", rest);
  if (!rest.starts_with(':') || label.empty()) return false;
  if (rest.starts_with("::")) {
    target = label;
    rest.remove_prefix(2);
  } else {
    rest.remove_prefix(1);
    if (trimmed_of_returns(rest).starts_with('(')) return false;
    target = target_at(rest, rest);
  }
  text = trimmed_of_returns(rest);
  return !target.empty();
}

// The N of "(line   N)", which follows an index entry's node on its line or
// the next; 0 for none.
std::size_t line_mark(std::string_view text) {
  text = trimmed_of_returns(text);
  if (!text.starts_with("(line ") || !text.ends_with(')')) return 0;
  const std::string_view digits = trimmed_of_returns(text.substr(6, text.size() - 7));
  if (digits.empty() || digits.size() > 8 ||
      !std::all_of(digits.begin(), digits.end(), [](char c) { return c >= '0' && c <= '9'; }))
    return 0;
  return std::stoul(std::string(digits));
}

// An index line "* TERM: NODE.  (line 12)": the term is all before the last
// ": " (a term may hold one, "* : (label) command:"), the node after it.
bool index_entry(std::string_view line, std::string& term, std::string& target,
                 std::size_t& at_line) {
  if (!line.starts_with("* ")) return false;
  line = trimmed_of_returns(line.substr(2));
  std::size_t colon = std::string_view::npos;
  bool quoted = false;
  for (std::size_t i = 0; i + 1 < line.size(); ++i) {
    if (line[i] == quote) quoted = !quoted;
    if (!quoted && line[i] == ':' && (line[i + 1] == ' ' || line[i + 1] == '\t')) colon = i;
  }
  if (colon == std::string_view::npos || colon == 0) return false;
  std::string_view rest;
  term = node_name_at(line.substr(0, colon), "", rest);
  if (trimmed_of_returns(line.substr(colon + 1)).starts_with('('))
    return false;  // into another manual
  target = target_at(line.substr(colon + 1), rest);
  at_line = line_mark(rest.substr(std::min(rest.find('('), rest.size())));
  // "sort stability <1>": the second entry of one term.
  if (term.ends_with('>')) {
    const std::size_t open = term.rfind(" <");
    if (open != std::string::npos && open > 0) term.resize(open);
  }
  return !term.empty() && !target.empty();
}

// One line of the tag table, a node or an anchor. Offsets serve only to order tags against one
// another; no bytes are read at them.
struct tag {
  std::string name;
  long long offset = 0;
  bool anchor = false;
};

std::vector<tag> tag_table(std::string_view section) {
  std::vector<tag> out;
  for (std::string_view line : lines_of(section)) {
    const bool node = line.starts_with("Node: "), ref = line.starts_with("Ref: ");
    // The last quote byte is the one before the offset; earlier ones belong to a quoted name.
    const std::size_t del = line.rfind(quote);
    if ((!node && !ref) || del == std::string_view::npos) continue;
    const std::size_t from = node ? 6 : 5;
    if (del < from) continue;
    // strtoll needs the terminated copy, stops at the first byte that is no digit, and gives 0
    // where there is no number.
    out.push_back({std::string(line.substr(from, del - from)),
                   std::strtoll(std::string(line.substr(del + 1)).c_str(), nullptr, 10), ref});
  }
  return out;
}

std::string quoted_text(std::string_view s) {
  return "'" + std::string(s) + "'";
}

struct reader {
  info_manual manual;
  const std::vector<info_file>& files;
  std::unordered_map<std::string, std::size_t> node_at;  // name to node
  std::vector<tag> tags;
  std::string_view preamble;

  void warn(std::size_t file, std::string message) {
    manual.problems.push_back({files[file].path, 0, std::move(message), true});
  }

  void add_section(std::size_t file, std::string_view section) {
    if (section.starts_with('\f')) section.remove_prefix(1);
    if (section.starts_with('\n')) section.remove_prefix(1);
    const std::size_t end = std::min(section.find('\n'), section.size());
    const std::string_view first = section.substr(0, end);
    if (first.starts_with("Tag Table:")) {
      tags = tag_table(section.substr(end));
    } else if (first.starts_with("Local Variables:")) {
      for (std::string_view line : lines_of(section))
        if (line.starts_with("coding:")) manual.coding = trimmed_of_returns(line.substr(7));
    } else if (first.starts_with("File:") || first.find("Node:") != std::string_view::npos) {
      std::string name = header_node(first);
      if (name.empty()) {
        warn(file, "a node whose header names no node, after node " +
                       (manual.nodes.empty() ? "'Top'" : quoted_text(manual.nodes.back().name)) +
                       "; left out");
        return;
      }
      if (!node_at.emplace(name, manual.nodes.size()).second) {
        warn(file, "node " + quoted_text(name) + " comes twice; the second is left out");
        return;
      }
      info_node node{std::move(name),
                     std::string(section.substr(std::min(end + 1, section.size()))), "", file,
                     false};
      node.index = node.text.find(index_mark) != std::string::npos;
      manual.nodes.push_back(std::move(node));
    }
  }

  // The node that an index or menu names: a node, or the node that holds an anchor.
  std::size_t node_named(const std::string& name,
                         const std::unordered_map<std::string, std::size_t>& anchors) const {
    // A node wins over an anchor of the same name. Names must match exactly, and callers must test
    // for npos before they index with the result.
    if (const auto at = node_at.find(name); at != node_at.end()) return at->second;
    if (const auto at = anchors.find(name); at != anchors.end()) return at->second;
    return std::string::npos;
  }

  // Gives each anchor the node whose offset is the nearest at or before its own. Needs all
  // sections read, as both tags and node_at are used.
  std::unordered_map<std::string, std::size_t> anchor_nodes() {
    std::vector<tag> nodes;
    for (const tag& t : tags)
      if (!t.anchor) nodes.push_back(t);
    // upper_bound below needs this order. Nodes that the files lack stay in the list, so that
    // their anchors are dropped rather than given to the node before.
    std::stable_sort(nodes.begin(), nodes.end(),
                     [](const tag& a, const tag& b) { return a.offset < b.offset; });
    std::unordered_map<std::string, std::size_t> out;
    std::size_t missing = 0;
    std::string example;
    for (const tag& t : nodes)
      if (!node_at.contains(t.name) && missing++ == 0) example = quoted_text(t.name);
    if (missing == 1)
      warn(0, "the tag table names node " + example + ", which the manual's files do not hold");
    else if (missing > 1)
      warn(0, "the tag table names " + std::to_string(missing) +
                  " nodes that the manual's files do not hold, such as " + example);
    for (const tag& t : tags) {
      if (!t.anchor) continue;
      // The node it lies in: the last that starts at or before it.
      const auto after =
          std::upper_bound(nodes.begin(), nodes.end(), t.offset,
                           [](long long offset, const tag& node) { return offset < node.offset; });
      // With nodes at 100 and 500, an anchor at 300 finds the node at 500 and steps back to that
      // at 100; one at 50 has no node before it and is skipped.
      if (after == nodes.begin()) continue;
      if (const auto at = node_at.find(std::prev(after)->name); at != node_at.end())
        out.emplace(t.name, at->second);
    }
    return out;
  }

  void read_directory(const std::unordered_map<std::string, std::size_t>& anchors) {
    bool inside = false;
    for (std::string_view line : lines_of(preamble)) {
      if (line.starts_with("START-INFO-DIR-ENTRY")) inside = true;
      if (line.starts_with("END-INFO-DIR-ENTRY")) inside = false;
      if (!inside || !line.starts_with("* ")) continue;
      // "* xargs: (find)Invoking xargs.  Operating on many files."
      std::string_view rest;
      const std::string label = node_name_at(line.substr(2), ":", rest);
      const std::size_t close = rest.find(')');
      if (label.empty() || !rest.starts_with(':') || close == std::string_view::npos) continue;
      std::string target = target_at(rest.substr(close + 1), rest);
      // An entry such as "* Find: (find)." names only the manual, so it leads to its top node.
      if (target.empty()) target = "Top";
      const std::size_t node = node_named(target, anchors);
      if (node != std::string::npos) manual.directory.push_back({label, node});
    }
  }

  // Gives nodes the text beside them in menus. The first menu with a text for a node, in node
  // order, wins; an entry without text leaves the place open for a later one.
  void read_menus(const std::unordered_map<std::string, std::size_t>& anchors) {
    for (info_node& n : manual.nodes) {
      if (n.index) continue;
      const std::size_t menu = n.text.find("\n* Menu:");
      if (menu == std::string::npos) continue;
      for (std::string_view line : lines_of(std::string_view(n.text).substr(menu + 1))) {
        std::string target, text;
        if (!menu_entry(line, target, text)) continue;
        const std::size_t node = node_named(target, anchors);
        if (node != std::string::npos && manual.nodes[node].description.empty())
          manual.nodes[node].description = text;
      }
    }
  }

  void read_indexes(const std::unordered_map<std::string, std::size_t>& anchors) {
    // Without the marks of newer manuals, the nodes named as indexes.
    if (std::none_of(manual.nodes.begin(), manual.nodes.end(),
                     [](const info_node& n) { return n.index; }))
      for (info_node& n : manual.nodes) {
        std::string key = folded(n.name);
        n.index = key.ends_with("INDEX") && n.text.find("\n* Menu:") != std::string::npos;
      }
    std::map<std::string, std::size_t> term_at;  // folded term to its place in terms
    for (const info_node& n : manual.nodes) {
      if (!n.index) continue;
      std::size_t lost = 0;
      std::string lost_term, lost_target;
      // The term whose line mark may come on the next line, where a long
      // entry wraps.
      std::size_t waiting = std::string::npos;
      for (std::string_view line : lines_of(n.text)) {
        std::string term, target;
        std::size_t at_line = 0;
        if (waiting != std::string::npos && !line.starts_with("* ")) {
          if (const std::size_t mark = line_mark(line)) manual.terms[waiting].line = mark;
          waiting = std::string::npos;
          continue;
        }
        waiting = std::string::npos;
        if (!index_entry(line, term, target, at_line)) continue;
        const std::size_t node = node_named(target, anchors);
        if (node == std::string::npos) {
          if (lost++ == 0) {
            lost_term = quoted_text(term);
            lost_target = quoted_text(target);
          }
          continue;
        }
        const auto [at, added] = term_at.emplace(folded(term), manual.terms.size());
        info_name& kept = added
                              ? manual.terms.emplace_back(info_name{std::move(term), node, at_line})
                              : manual.terms[at->second];
        const bool this_entry = added || node < kept.node;
        if (node < kept.node) kept = {kept.name, node, at_line};
        if (this_entry && !at_line) waiting = at->second;
      }
      if (lost == 1)
        warn(n.file, "node " + quoted_text(n.name) + ": the entry " + lost_term + " names " +
                         lost_target + ", which is no node or anchor of the manual; left out");
      else if (lost > 1)
        warn(n.file, "node " + quoted_text(n.name) + ": " + std::to_string(lost) +
                         " entries name no node or anchor of the manual, such as " + lost_term +
                         " (for " + lost_target + "); left out");
    }
  }
};

}  // namespace

std::vector<std::string> info_parts(std::string_view main) {
  std::vector<std::string> out;
  const std::size_t at = main.find("\x1f\nIndirect:\n");
  if (at == std::string_view::npos) return out;
  // 12 is the length of the text searched for, so the table starts at its first line.
  std::string_view table = main.substr(at + 12);
  table = table.substr(0, table.find(separator));
  for (std::string_view line : lines_of(table)) {
    // "find.info-1: 1234" gives "find.info-1"; the number is not used.
    const std::size_t colon = line.rfind(": ");
    if (colon == std::string_view::npos || colon == 0) continue;
    const std::string_view name = line.substr(0, colon);
    if (name.find('/') == std::string_view::npos && name != "." && name != "..")
      out.emplace_back(name);
  }
  return out;
}

// Needs at least one file, since warnings about the whole manual name files[0].
info_manual read_info_manual(std::string_view name, const std::vector<info_file>& files) {
  reader r{{}, files, {}, {}, {}};
  r.manual.name = name;
  for (std::size_t f = 0; f < files.size(); ++f) {
    std::string_view bytes = files[f].bytes;
    const std::size_t first = std::min(bytes.find(separator), bytes.size());
    if (f == 0) r.preamble = bytes.substr(0, first);
    // at stands on a separator, and a section is what lies between it and the next one or the end
    // of the file. A file without separators gives no section.
    for (std::size_t at = first; at < bytes.size();) {
      const std::size_t next = std::min(bytes.find(separator, at + 1), bytes.size());
      r.add_section(f, bytes.substr(at + 1, next - at - 1));
      at = next;
    }
  }
  if (r.manual.nodes.empty()) {
    r.warn(0, "no node: not an info manual");
    // A member is not moved implicitly on return; without std::move the whole manual would be
    // copied.
    return std::move(r.manual);
  }
  // Waits for the loop to end because a main file's tag table can name nodes that are stored in
  // later parts.
  const auto anchors = r.anchor_nodes();
  r.read_directory(anchors);
  r.read_menus(anchors);
  r.read_indexes(anchors);
  return std::move(r.manual);
}

}  // namespace nebhelp
