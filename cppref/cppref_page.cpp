#include "cppref/cppref_page.h"

#include <libxml/HTMLparser.h>
#include <libxml/tree.h>

#include <algorithm>
#include <cstring>
#include <memory>
#include <vector>

#include "authoring/entry_lines.h"
#include "authoring/help_scan.h"

namespace nebhelp {
namespace {

// The narrowest a column of a table is squeezed to before the table is left
// to wrap row by row.
constexpr std::size_t narrowest_column = 12;
constexpr std::size_t column_gap = 2;

std::string_view name_of(const xmlNode* node) {
  return node->name ? reinterpret_cast<const char*>(node->name) : "";
}

std::string attribute(const xmlNode* node, const char* name) {
  xmlChar* value = xmlGetProp(node, reinterpret_cast<const xmlChar*>(name));
  if (!value) return "";
  std::string out = reinterpret_cast<const char*>(value);
  xmlFree(value);
  return out;
}

bool has_class(const xmlNode* node, std::string_view wanted) {
  const std::string classes = attribute(node, "class");
  for (std::size_t at = 0; at < classes.size();) {
    const std::size_t end = std::min(classes.find(' ', at), classes.size());
    if (std::string_view(classes).substr(at, end - at) == wanted) return true;
    at = end + 1;
  }
  return false;
}

bool element(const xmlNode* node, std::string_view name) {
  return node->type == XML_ELEMENT_NODE && name_of(node) == name;
}

// What a reader of the text never needs: the site's navigation, scripts and
// styles, the button that runs an example elsewhere, the edit links.
bool left_out(const xmlNode* node) {
  const std::string_view name = name_of(node);
  return name == "script" || name == "style" || name == "noscript" || has_class(node, "t-navbar") ||
         has_class(node, "t-example-live-link") || has_class(node, "editsection") ||
         attribute(node, "id") == "toc";
}

bool inline_element(std::string_view name) {
  constexpr std::string_view names[] = {"a",   "span", "code", "tt",    "b",    "strong", "i",
                                        "em",  "sup",  "sub",  "small", "big",  "abbr",   "kbd",
                                        "var", "s",    "u",    "font",  "samp", "del",    "ins"};
  return std::find(std::begin(names), std::end(names), name) != std::end(names);
}

// A no-break space while a paragraph is put together: kept where blanks are
// collapsed and trimmed, as the indent of a declaration's lines, and a blank
// once the lines are made.
constexpr char kept_blank = '\x01';

// Text from the page in code page 437: a no-break space as kept_blank, the
// marks that only steer the direction of text or where it breaks left out.
std::string page_text(const code_page_converter& to_cp437, std::string_view utf8) {
  std::string text;
  for (std::size_t i = 0; i < utf8.size(); ++i) {
    if (utf8.substr(i, 2) == "\xc2\xa0") {
      text += kept_blank;
      ++i;
    } else if (utf8.substr(i, 3) == "\xe2\x80\x8e" || utf8.substr(i, 3) == "\xe2\x80\x8b") {
      i += 2;
    } else {
      text += utf8[i];
    }
  }
  return to_code_page(to_cp437, text);
}

void trim_spaces(std::string& s) {
  const std::size_t first = s.find_first_not_of(' ');
  if (first == std::string::npos) {
    s.clear();
    return;
  }
  s.erase(0, first);
  s.erase(s.find_last_not_of(' ') + 1);
}

// A line of the body before it is fitted: its text, and how much further in
// than its own indent its further pieces go where it wraps.
struct body_line {
  std::string text;
  std::size_t hanging = 0;
};

struct renderer {
  const code_page_converter& to_cp437;
  std::vector<body_line> lines{};
  std::string paragraph{};  // inline text so far, blanks collapsed, "\n" for a <br>
  std::string prefix{};     // before the paragraph's first line: a list item's mark
  std::size_t indent = 0;
  bool in_cell = false;  // a table here is text within a cell of another

  // An empty line before what comes next, unless one is there already.
  void add_gap() {
    if (!lines.empty() && !lines.back().text.empty()) lines.push_back({});
  }

  void flush() {
    std::string first = prefix;
    prefix.clear();
    bool any = false;
    for (std::size_t at = 0; at <= paragraph.size();) {
      const std::size_t end = std::min(paragraph.find('\n', at), paragraph.size());
      std::string piece = paragraph.substr(at, end - at);
      trim_spaces(piece);
      std::replace(piece.begin(), piece.end(), kept_blank, ' ');
      piece.erase(piece.find_last_not_of(' ') + 1);
      if (!piece.empty()) {
        lines.push_back(
            {std::string(indent, ' ') + (any ? std::string(first.size(), ' ') : first) + piece,
             first.size()});
        any = true;
      }
      at = end + 1;
    }
    paragraph.clear();
  }

  void add_text(std::string_view utf8) {
    for (const char c : page_text(to_cp437, utf8)) {
      const bool space = c == ' ' || c == '\t' || c == '\n' || c == '\r';
      if (!space)
        paragraph += c;
      else if (!paragraph.empty() && paragraph.back() != ' ' && paragraph.back() != '\n')
        paragraph += ' ';
    }
  }

  void walk(const xmlNode* parent);
  void code(const xmlNode* pre);
  void table(const xmlNode* table);
  void list(const xmlNode* list);
};

// All the text under a node as it stands, for code.
void raw_text(const xmlNode* node, std::string& out) {
  for (const xmlNode* c = node->children; c; c = c->next) {
    if (c->type == XML_TEXT_NODE || c->type == XML_CDATA_SECTION_NODE)
      out += reinterpret_cast<const char*>(c->content);
    else if (element(c, "br"))
      out += '\n';
    else if (c->type == XML_ELEMENT_NODE && !left_out(c))
      raw_text(c, out);
  }
}

void renderer::code(const xmlNode* pre) {
  flush();
  add_gap();
  std::string utf8;
  raw_text(pre, utf8);
  std::string text = page_text(to_cp437, utf8);
  std::replace(text.begin(), text.end(), kept_blank, ' ');
  std::size_t start = lines.size();
  for (std::string_view line : lines_of(text))
    lines.push_back({std::string(indent + 2, ' ') + std::string(line), 4});
  // Blank lines at the ends of the code are the markup's, not the code's.
  while (lines.size() > start && lines[start].text.find_first_not_of(' ') == std::string::npos)
    lines.erase(lines.begin() + static_cast<std::ptrdiff_t>(start));
  while (lines.size() > start && lines.back().text.find_first_not_of(' ') == std::string::npos)
    lines.pop_back();
  add_gap();
}

void renderer::list(const xmlNode* list) {
  flush();
  int number = 0;
  const bool ordered = name_of(list) == "ol";
  for (const xmlNode* item = list->children; item; item = item->next) {
    if (!element(item, "li")) continue;
    prefix = ordered ? std::to_string(++number) + ". " : "- ";
    indent += 2;
    walk(item);
    flush();
    indent -= 2;
  }
  add_gap();
}

// A cell's lines: its text rendered on its own, without blank lines.
std::vector<std::string> cell_lines(const xmlNode* cell, const code_page_converter& to_cp437) {
  renderer r{to_cp437};
  r.in_cell = true;
  r.walk(cell);
  r.flush();
  std::vector<std::string> out;
  for (body_line& l : r.lines)
    if (!l.text.empty()) out.push_back(std::move(l.text));
  return out;
}

// The line cut at blanks into pieces of at most width, a word too long cut
// where it fills the width.
std::vector<std::string> wrapped(const std::string& line, std::size_t width) {
  std::vector<std::string> out;
  std::string_view rest = line;
  while (rest.size() > width) {
    std::size_t cut = rest.substr(0, width + 1).rfind(' ');
    if (cut == std::string_view::npos || cut == 0) cut = width;
    out.emplace_back(rest.substr(0, cut));
    rest.remove_prefix(cut);
    while (!rest.empty() && rest.front() == ' ')
      rest.remove_prefix(1);
  }
  if (!rest.empty() || out.empty()) out.emplace_back(rest);
  return out;
}

// A table within a cell: each row a line of its cells' text, which the
// outer cell then wraps ("T must be CopyAssignable. (until C++11)").
void flat_table(renderer& r, const xmlNode* table) {
  r.flush();
  for (const xmlNode* c = table->children; c; c = c->next) {
    if (element(c, "tbody") || element(c, "thead") || element(c, "tfoot")) {
      flat_table(r, c);
    } else if (element(c, "tr")) {
      for (const xmlNode* cell = c->children; cell; cell = cell->next)
        if (element(cell, "td") || element(cell, "th")) {
          r.walk(cell);
          r.paragraph += ' ';
        }
      r.flush();
    }
  }
}

// A row of a table, each cell as its lines.
struct table_row {
  std::vector<std::vector<std::string>> cells;
  bool whole = false;  // one cell across the table: a heading within it
};

// The rows of a table, and of its head, bodies and foot, in turn, with
// their cells; rows of no text are left out. columns is the most cells of a
// row not whole.
std::vector<table_row> table_rows(const xmlNode* table, const code_page_converter& to_cp437,
                                  std::size_t& columns) {
  std::vector<const xmlNode*> row_nodes;
  for (const xmlNode* c = table->children; c; c = c->next)
    if (element(c, "tr")) {
      row_nodes.push_back(c);
    } else if (element(c, "tbody") || element(c, "thead") || element(c, "tfoot")) {
      for (const xmlNode* r = c->children; r; r = r->next)
        if (element(r, "tr")) row_nodes.push_back(r);
    }
  std::vector<table_row> rows;
  columns = 0;
  for (const xmlNode* tr : row_nodes) {
    table_row r;
    for (const xmlNode* cell = tr->children; cell; cell = cell->next)
      if (element(cell, "td") || element(cell, "th")) r.cells.push_back(cell_lines(cell, to_cp437));
    // Trailing empty cells (a declaration's missing "since") take no room.
    while (!r.cells.empty() && r.cells.back().empty())
      r.cells.pop_back();
    if (r.cells.empty()) continue;
    r.whole = r.cells.size() == 1;
    if (!r.whole) columns = std::max(columns, r.cells.size());
    rows.push_back(std::move(r));
  }
  return rows;
}

// The width of each column within room: its widest line, the widest column
// giving way first, down to the narrowest kept.
std::vector<std::size_t> column_widths(const std::vector<table_row>& rows, std::size_t columns,
                                       std::size_t room) {
  std::vector<std::size_t> widths(columns, 0);
  for (const table_row& r : rows)
    if (!r.whole)
      for (std::size_t c = 0; c < r.cells.size(); ++c)
        for (const std::string& l : r.cells[c])
          widths[c] = std::max(widths[c], l.size());
  auto total = [&] {
    std::size_t sum = 0, shown = 0;
    for (const std::size_t w : widths)
      if (w) sum += w, ++shown;
    return sum + (shown ? (shown - 1) * column_gap : 0);
  };
  while (total() > room) {
    const auto widest = std::max_element(widths.begin(), widths.end());
    if (*widest <= narrowest_column) break;
    *widest = std::max(narrowest_column, *widest - std::min(*widest, total() - room));
  }
  return widths;
}

// A row as lines: a whole row wrapped across the room, else each cell
// wrapped to its column's width beside the others.
std::vector<std::string> row_lines(const table_row& r, const std::vector<std::size_t>& widths,
                                   std::size_t room) {
  std::vector<std::string> out;
  if (r.whole) {
    for (const std::string& l : r.cells[0])
      for (std::string& piece : wrapped(l, room))
        out.push_back(std::move(piece));
    return out;
  }
  std::vector<std::vector<std::string>> cells;
  std::size_t height = 0;
  for (std::size_t c = 0; c < r.cells.size(); ++c) {
    std::vector<std::string> pieces;
    for (const std::string& l : r.cells[c])
      for (std::string& piece : wrapped(l, std::max<std::size_t>(widths[c], 1)))
        pieces.push_back(std::move(piece));
    height = std::max(height, pieces.size());
    cells.push_back(std::move(pieces));
  }
  for (std::size_t y = 0; y < height; ++y) {
    std::string line;
    for (std::size_t c = 0; c < cells.size(); ++c) {
      if (!widths[c]) continue;
      const std::string& piece = y < cells[c].size() ? cells[c][y] : "";
      std::size_t column = 0;
      for (std::size_t k = 0; k < c; ++k)
        if (widths[k]) column += widths[k] + column_gap;
      if (line.size() < column) line.resize(column, ' ');
      line += piece;
    }
    line.erase(line.find_last_not_of(' ') + 1);
    out.push_back(std::move(line));
  }
  return out;
}

void renderer::table(const xmlNode* table) {
  if (in_cell) {
    flat_table(*this, table);
    return;
  }
  flush();
  std::size_t columns = 0;
  const std::vector<table_row> rows = table_rows(table, to_cp437, columns);
  if (rows.empty()) return;
  const std::size_t room = longest_shown_line - indent;
  const std::vector<std::size_t> widths = column_widths(rows, columns, room);
  std::vector<std::vector<std::string>> shown;  // each row's lines
  bool any_wraps = false;
  for (const table_row& r : rows) {
    shown.push_back(row_lines(r, widths, room));
    any_wraps = any_wraps || (!r.whole && shown.back().size() > 1);
  }
  add_gap();
  for (std::size_t i = 0; i < shown.size(); ++i) {
    // Rows that take several lines stand apart, so that each reads as one.
    if (i && any_wraps) add_gap();
    for (std::string& l : shown[i])
      lines.push_back({std::string(indent, ' ') + l, 0});
  }
  add_gap();
}

void renderer::walk(const xmlNode* parent) {
  for (const xmlNode* c = parent->children; c; c = c->next) {
    if (c->type == XML_TEXT_NODE || c->type == XML_CDATA_SECTION_NODE) {
      add_text(reinterpret_cast<const char*>(c->content));
      continue;
    }
    if (c->type != XML_ELEMENT_NODE || left_out(c)) continue;
    const std::string_view name = name_of(c);
    if (name == "br") {
      paragraph += '\n';
    } else if (has_class(c, "spacer")) {
      paragraph += ' ';
    } else if (inline_element(name)) {
      walk(c);
    } else if (name == "pre") {
      code(c);
    } else if (name == "table") {
      table(c);
    } else if (name == "ul" || name == "ol") {
      list(c);
    } else if (name.size() == 2 && name[0] == 'h' && name[1] >= '1' && name[1] <= '6') {
      flush();
      add_gap();
      walk(c);
      flush();
    } else if (name == "dd") {
      flush();
      indent += 2;
      walk(c);
      flush();
      indent -= 2;
    } else {
      // A block: a paragraph of its own, set off after a <p>.
      flush();
      walk(c);
      flush();
      if (name == "p" || name == "dl") add_gap();
    }
  }
}

const xmlNode* with_id(const xmlNode* node, std::string_view id) {
  for (; node; node = node->next) {
    if (node->type != XML_ELEMENT_NODE) continue;
    if (attribute(node, "id") == id) return node;
    if (const xmlNode* found = with_id(node->children, id)) return found;
  }
  return nullptr;
}

// The first sentence of the first paragraph of the text.
std::string first_sentence(const xmlNode* content, const code_page_converter& to_cp437) {
  for (const xmlNode* c = content->children; c; c = c->next) {
    if (!element(c, "p")) continue;
    renderer r{to_cp437};
    r.walk(c);
    std::string text = r.paragraph;
    std::replace(text.begin(), text.end(), '\n', ' ');
    std::replace(text.begin(), text.end(), kept_blank, ' ');
    trim_spaces(text);
    if (text.empty()) continue;
    const std::size_t stop = text.find(". ");
    if (stop != std::string::npos) text.resize(stop + 1);
    return text;
  }
  return "";
}

}  // namespace

std::optional<cppref_page> read_cppref_page(std::string_view html,
                                            const code_page_converter& to_cp437) {
  const std::unique_ptr<xmlDoc, decltype(&xmlFreeDoc)> doc(
      htmlReadMemory(
          html.data(), static_cast<int>(html.size()), nullptr, "UTF-8",
          HTML_PARSE_RECOVER | HTML_PARSE_NOERROR | HTML_PARSE_NOWARNING | HTML_PARSE_NONET),
      xmlFreeDoc);
  if (!doc) return std::nullopt;
  const xmlNode* root = xmlDocGetRootElement(doc.get());
  const xmlNode* content = with_id(root, "mw-content-text");
  const xmlNode* heading = with_id(root, "firstHeading");
  if (!content || !heading) return std::nullopt;
  cppref_page page;
  renderer title{to_cp437};
  title.walk(heading);
  page.heading = title.paragraph;
  std::replace(page.heading.begin(), page.heading.end(), '\n', ' ');
  std::replace(page.heading.begin(), page.heading.end(), kept_blank, ' ');
  trim_spaces(page.heading);
  page.summary = first_sentence(content, to_cp437);
  renderer body{to_cp437};
  body.walk(content);
  body.flush();
  while (!body.lines.empty() && body.lines.back().text.empty())
    body.lines.pop_back();
  for (const body_line& l : body.lines)
    add_fitted_line(page.body, l.text, page.dropped, l.hanging);
  return page;
}

}  // namespace nebhelp
