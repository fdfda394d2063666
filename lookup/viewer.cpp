#include "lookup/viewer.h"

#include <algorithm>
#include <cctype>

#include "lookup/entry.h"
#include "lookup/hints.h"
#include "services/console.h"
#include "services/text_file.h"

namespace nebhelp {
namespace {

// The most of an entry kept in memory, each line counted with what it
// costs beyond its bytes; a larger entry is shown cut there.
constexpr std::size_t kept_bytes_limit = 64u << 20;

// The most of a line that a note's node name is looked for in.
constexpr std::size_t node_name_limit = 256;

// The longest word typed on the status row.
constexpr std::size_t typed_limit = 60;

// Key codes as read_key gives them, a key without a character as 0x200 and
// its scan code.
constexpr int scan_key = 0x200;
constexpr int key_up = scan_key | 72, key_down = scan_key | 80, key_page_up = scan_key | 73,
              key_page_down = scan_key | 81, key_home = scan_key | 71, key_end = scan_key | 79,
              key_back_tab = scan_key | 15;
constexpr int key_ctrl_c = 3, key_backspace = 8, key_enter = 13, key_escape = 27, key_delete = 127;

// Colours: the PC colour numbers of the exact display, and the marks.
constexpr int title_colour = 14, body_colour = 11, mark_colour = 10;
constexpr unsigned char status_attribute = 0x70;  // black on light grey
constexpr unsigned char hit_attribute = 0x60;     // black on brown
constexpr unsigned char reference_colour = 10;    // light green on the background
constexpr unsigned char chosen_attribute = 0x2F;  // white on green
constexpr unsigned char wrap_mark = 0x1A;         // an arrow to the right

int read_view_key() {
  const int key = read_key();
  return key == 0 ? scan_key | read_key() : key;
}

bool leaves(int key) {
  return key == 'q' || key == 'Q' || key == key_escape || key == key_ctrl_c || key == end_of_keys;
}

bool has_capital(std::string_view word) {
  return std::any_of(word.begin(), word.end(), [](char c) { return c >= 'A' && c <= 'Z'; });
}

unsigned char folded(unsigned char c, bool exact) {
  return exact || c < 'A' || c > 'Z' ? c : static_cast<unsigned char>(c + 32);
}

// Where the word stands in the line from column `from` on, or npos.
std::size_t find_in_line(std::string_view line, std::string_view word, std::size_t from,
                         bool exact) {
  if (word.empty() || line.size() < word.size()) return std::string_view::npos;
  for (std::size_t at = from; at + word.size() <= line.size(); ++at) {
    std::size_t k = 0;
    while (k < word.size() && folded(static_cast<unsigned char>(line[at + k]), exact) ==
                                  folded(static_cast<unsigned char>(word[k]), exact))
      ++k;
    if (k == word.size()) return at;
  }
  return std::string_view::npos;
}

bool name_byte(unsigned char c) {
  return std::isalnum(c) || c == '_' || c == '-' || c == '.' || c == ':' || c == '+';
}

// name(section) from `at`, where a name ends and a section that begins with
// a digit follows; its length, or 0.
std::size_t man_reference_at(std::string_view line, std::size_t at) {
  std::size_t i = at;
  while (i < line.size() && name_byte(static_cast<unsigned char>(line[i])))
    ++i;
  // Names begin with a letter or "_", and a trailing "." or "-" is the sentence's.
  while (i > at && (line[i - 1] == '.' || line[i - 1] == '-' || line[i - 1] == ':'))
    --i;
  if (i == at || !(std::isalpha(static_cast<unsigned char>(line[at])) || line[at] == '_')) return 0;
  if (i + 2 >= line.size() || line[i] != '(' ||
      !std::isdigit(static_cast<unsigned char>(line[i + 1])))
    return 0;
  std::size_t close = i + 2;
  while (close < line.size() && close - i < 8 &&
         std::isalnum(static_cast<unsigned char>(line[close])))
    ++close;
  if (close >= line.size() || line[close] != ')') return 0;
  return close + 1 - at;
}

// The node a note or a menu item names, from the text after "*note " or
// "* ": "NODE::" or "LABEL: NODE." (or "," or ")" or a tab); its end in
// text, or npos when the text does not complete one.
std::size_t info_target(std::string_view text, std::string& node) {
  // Node names are short: a line of many notes and no colon costs no more
  // than its length.
  text = text.substr(0, node_name_limit);
  const std::size_t colon = text.find(':');
  if (colon == std::string_view::npos || colon == 0) return std::string_view::npos;
  if (colon + 1 < text.size() && text[colon + 1] == ':') {
    node = std::string(text.substr(0, colon));
    return colon + 2;
  }
  std::size_t start = colon + 1;
  while (start < text.size() && text[start] == ' ')
    ++start;
  // A "(manual)" may hold a ".", which does not end the node.
  std::size_t end = start;
  if (end < text.size() && text[end] == '(') end = std::min(text.find(')', end), text.size());
  end = text.find_first_of(".,)\t", end == start ? start : end + 1);
  if (end == std::string_view::npos || end == start) return std::string_view::npos;
  node = std::string(text.substr(start, end - start));
  return end + 1;
}

// A node name with its blanks and line breaks made single blanks.
std::string squeezed(std::string_view text) {
  std::string out;
  for (const char c : text) {
    const bool spacing = c == ' ' || c == '\n' || c == '\t';
    if (spacing && (out.empty() || out.back() == ' ')) continue;
    out += spacing ? ' ' : c;
  }
  while (!out.empty() && out.back() == ' ')
    out.pop_back();
  return out;
}

std::string with_manual(const std::string& node, const std::string& manual) {
  return node.starts_with("(") || manual.empty() ? node : "(" + manual + ")" + node;
}

// The info manual of a page named "(manual)node", or "".
std::string manual_of(const std::string& page) {
  const std::size_t close = page.find(')');
  return page.starts_with("(") && close != std::string::npos ? page.substr(1, close - 1) : "";
}

bool lower_word(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i)
    if (folded(static_cast<unsigned char>(a[i]), false) !=
        folded(static_cast<unsigned char>(b[i]), false))
      return false;
  return true;
}

// The page's name, from the entry's first two lines alone.
std::string page_name_at(const help_set& set, std::int32_t entry_position) {
  text_file* text = enter_set(set) ? open_text_file(text_file_name) : nullptr;
  std::vector<std::string> lines = entry_lines(text, entry_position, 3);
  close_text_file(text);
  set_text_directory(nullptr);
  return page_name(lines);
}

// The entry that a reference names: of the entries whose names match, the
// one whose page it names, else the first.
std::optional<set_entry> find_reference(const std::vector<help_set>& sets,
                                        const std::string& name) {
  const std::string manual = manual_of(name);
  const std::string topic = manual.empty() ? name : name.substr(manual.size() + 2);
  const std::vector<set_entry> matches = all_matches(sets, topic.c_str());
  for (const set_entry& entry : matches)
    if (lower_word(page_name_at(sets[entry.set], entry.entry_position), name)) return entry;
  if (!matches.empty()) return matches.front();
  return std::nullopt;
}

// The view of one entry: its lines, their rows in the window, and where the
// user stands.
struct view {
  const viewed_entry& shown;
  viewer_state& state;
  std::string title{};               // the entry's, on the title row
  std::vector<std::string> lines{};  // its body, below it
  std::string name{}, manual{};      // the page's name, and its info manual
  int columns = 0, rows = 0;
  std::vector<wrapped_row> wrapped{};
  std::size_t top = 0;  // the first row shown
  std::optional<text_spot> hit{};
  std::vector<text_reference> references{};  // those that begin on the screen
  int chosen = -1;                           // one of them, or -1
  std::string message{};                     // for the status row, until the next key
  unsigned char background = 0;              // the attribute's background bits
  std::string mark{};                        // which match of how many, once known

  int page() const { return std::max(rows - 2, 1); }
  std::size_t last_top() const {
    const std::size_t p = static_cast<std::size_t>(page());
    return wrapped.size() > p ? wrapped.size() - p : 0;
  }
  // The row that shows that byte of its line.
  std::size_t row_of(text_spot s) const {
    const auto after =
        std::upper_bound(wrapped.begin(), wrapped.end(), s, [](text_spot at, const wrapped_row& r) {
          return at.line < r.line || (at.line == r.line && at.column < r.start);
        });
    return after == wrapped.begin() ? 0 : static_cast<std::size_t>(after - wrapped.begin()) - 1;
  }
  bool on_screen(std::size_t row) const {
    return row >= top && row < top + static_cast<std::size_t>(page());
  }
};

// Makes the screen the host's window, and the rows fit it, the line at the
// top kept there.
void fit_window(view& v) {
  int columns = 0, rows = 0;
  window_size(columns, rows);
  columns = std::max(columns, 2);
  rows = std::max(rows, 3);
  if (columns == v.columns && rows == v.rows) return;
  const std::size_t top_line = v.wrapped.empty() ? v.state.top : v.wrapped[v.top].line;
  v.columns = columns;
  v.rows = rows;
  resize_screen(columns, rows);
  v.wrapped = wrap_lines(v.lines, columns);
  v.top = std::min(v.row_of({top_line, 0}), v.last_top());
}

void go_to(view& v, std::size_t row) {
  v.top = std::min(row, v.last_top());
}

// The attribute of each byte of a line: its colour, references, the chosen
// one, and hits over all.
std::vector<unsigned char> line_attributes(const view& v, std::size_t line) {
  const std::string& text = v.lines[line];
  std::vector<unsigned char> out(text.size(), v.background | body_colour);
  auto paint = [&](std::size_t start, std::size_t length, unsigned char a) {
    for (std::size_t k = start; k < start + length && k < out.size(); ++k)
      out[k] = a;
  };
  for (const text_reference& r : v.references)
    if (r.line == line) paint(r.start, r.length, v.background | reference_colour);
  if (v.chosen >= 0 && v.references[v.chosen].line == line)
    paint(v.references[v.chosen].start, v.references[v.chosen].length, chosen_attribute);
  const bool exact = has_capital(v.state.search);
  for (std::size_t at = find_in_line(text, v.state.search, 0, exact); at != std::string::npos;
       at = find_in_line(text, v.state.search, at + 1, exact))
    paint(at, v.state.search.size(), hit_attribute);
  return out;
}

// "2/4 commands", or the set's name alone.
std::string set_mark(const view& v) {
  return v.mark.empty() ? screen_text(v.shown.sets[v.shown.entry.set].name) : v.mark;
}

// Whether the title leaves room for the mark beside it; else the status row has it.
bool mark_on_title_row(const view& v) {
  return 8 + v.title.size() + 1 + set_mark(v).size() + 1 <= static_cast<std::size_t>(v.columns);
}

// The main keys, as many as fit in `room` columns, the most needed first.
std::string key_help(const view& v, std::size_t room) {
  std::vector<std::string_view> keys{"q quit", "Space b page", "/ ? n N find"};
  if (v.shown.next_key >= 0) keys.push_back("Tab next");
  keys.push_back("[ ] Enter link");
  if (!v.state.back.empty()) keys.push_back("Bksp back");
  std::string help;
  for (const std::string_view key : keys) {
    if (help.size() + 2 + key.size() > room) break;
    help += (help.empty() ? "" : "  ") + std::string(key);
  }
  return help;
}

// The status row: what is typed, a message, or the keys; and where the
// window stands in the entry. Its last cell stays blank, as a glyph there
// would take the cursor off the screen.
void draw_status(const view& v, std::string_view typed) {
  const std::size_t width = static_cast<std::size_t>(v.columns);
  const std::size_t shown = std::min(v.wrapped.size() - v.top, static_cast<std::size_t>(v.page()));
  std::string where = std::to_string(v.top + 1) + "-" + std::to_string(v.top + shown) + "/" +
                      std::to_string(v.wrapped.size());
  if (v.top + shown >= v.wrapped.size()) where += " END";
  where += ' ';
  if (where.size() + 12 > width) where.clear();
  std::string row = " ";
  if (!typed.empty()) {
    row += typed;
  } else if (!v.message.empty()) {
    row += v.message;
  } else {
    // The page's name first, then as many keys as fit.
    const std::size_t room = width > 4 + where.size() ? width - 4 - where.size() : 0;
    row += v.name.substr(0, room) + "  ";
    if (!mark_on_title_row(v)) row += set_mark(v) + "  ";
    row += key_help(v, room - std::min(room, row.size() - 1));
  }
  row.resize(width - 1 - where.size(), ' ');
  row += where;
  set_attribute(status_attribute);
  set_cursor(1, v.rows);
  write_glyphs(row.substr(0, width - 1));
  set_cursor(typed.empty() ? 1 : static_cast<int>(std::min(typed.size() + 2, width - 1)), v.rows);
}

void draw(view& v, std::string_view typed = {}) {
  set_attribute(v.background | body_colour);
  clear_screen();
  // The title row: the entry's title as the display writes it, then the
  // set and which match of how many where both fit; the last column stays
  // free, as it does there.
  const std::string mark = set_mark(v);
  const int title_room = v.columns - 9;
  const bool mark_here = mark_on_title_row(v);
  write_text("NEBHELP ");
  set_attribute(v.background | title_colour);
  write_glyphs(
      std::string_view(v.title).substr(0, static_cast<std::size_t>(std::max(title_room, 0))));
  if (mark_here) {
    set_cursor(v.columns - static_cast<int>(mark.size()), 1);
    set_attribute(v.background | mark_colour);
    write_glyphs(mark);
  }
  const std::size_t end = std::min(v.wrapped.size(), v.top + static_cast<std::size_t>(v.page()));
  std::size_t attributes_of = std::string::npos;
  std::vector<unsigned char> attributes;
  for (std::size_t r = v.top; r < end; ++r) {
    const wrapped_row& row = v.wrapped[r];
    if (attributes_of != row.line) {
      attributes = line_attributes(v, row.line);
      attributes_of = row.line;
    }
    set_cursor(1, static_cast<int>(r - v.top) + 2);
    for (std::size_t k = row.start; k < row.start + row.length; ++k) {
      set_attribute(attributes[k]);
      write_glyphs(std::string_view(&v.lines[row.line][k], 1));
    }
    if (row.goes_on) {
      set_attribute(v.background | mark_colour);
      set_cursor(v.columns, static_cast<int>(r - v.top) + 2);
      write_glyphs(std::string_view(reinterpret_cast<const char*>(&wrap_mark), 1));
    }
  }
  draw_status(v, typed);
}

// The references that begin on the screen, for [ and ] to choose from.
void find_references_shown(view& v) {
  v.references.clear();
  const std::size_t end = std::min(v.wrapped.size(), v.top + static_cast<std::size_t>(v.page()));
  for (std::size_t r = v.top; r < end; ++r) {
    const wrapped_row& row = v.wrapped[r];
    if (r != v.top && row.start != 0) continue;
    for (const text_reference& ref : line_references(v.lines, row.line, v.manual))
      // The page's own name, as its header gives it, leads nowhere new.
      if (v.on_screen(v.row_of({ref.line, ref.start})) && !lower_word(ref.name, v.name))
        v.references.push_back(ref);
  }
  if (v.chosen >= static_cast<int>(v.references.size())) v.chosen = -1;
}

// A word typed on the status row after the prompt; none when it is left
// with Escape, Ctrl-C or the end of the keys, or rubbed out whole.
std::optional<std::string> read_word(view& v, char prompt) {
  std::string word;
  for (;;) {
    draw(v, std::string(1, prompt) + word);
    const int key = read_view_key();
    if (key == key_enter) return word;
    if (key == key_backspace || key == key_delete) {
      if (word.empty()) return std::nullopt;
      word.pop_back();
    } else if (key == key_escape || key == key_ctrl_c || key == end_of_keys) {
      return std::nullopt;
    } else if (key >= 32 && key < 256 && word.size() < typed_limit) {
      word += static_cast<char>(key);
    }
  }
}

// The next hit of the word, or the previous: from the hit shown, else from
// the window's first row; the window moves only when the hit is off it.
void search(view& v, bool forward) {
  if (v.state.search.empty()) {
    v.message = "No word to find yet: / or ? and a word";
    return;
  }
  text_spot from{v.wrapped[v.top].line, v.wrapped[v.top].start};
  if (v.hit && v.on_screen(v.row_of(*v.hit)))
    from = forward ? text_spot{v.hit->line, v.hit->column + 1} : *v.hit;
  const std::optional<text_spot> found = find_hit(v.lines, v.state.search, from, forward);
  if (!found) {
    v.message = (forward ? "Not found below: " : "Not found above: ") + v.state.search;
    return;
  }
  v.hit = found;
  const std::size_t row = v.row_of(*found);
  if (!v.on_screen(row)) go_to(v, row);
}

// Follows the chosen reference: the entry it names, or a message.
bool follow(view& v) {
  const text_reference& r = v.references[v.chosen];
  const std::optional<set_entry> found = find_reference(v.shown.sets, r.name);
  if (!found) {
    v.message = "No entry for " + r.name;
    return false;
  }
  v.state.reference = r.name;
  v.state.reference_entry = *found;
  return true;
}

void choose_reference(view& v, bool next) {
  find_references_shown(v);
  const int n = static_cast<int>(v.references.size());
  if (n == 0) {
    v.message = "No reference on this screen";
    v.chosen = -1;
    return;
  }
  v.chosen = v.chosen < 0 ? (next ? 0 : n - 1) : (v.chosen + (next ? 1 : n - 1)) % n;
}

}  // namespace

std::vector<std::string> entry_lines(text_file* text, std::int32_t entry_position,
                                     std::size_t line_limit) {
  if (!text) return {"*** NEBHELP.TXT not found ***"};
  set_read_position(text, entry_position);
  std::vector<std::string> lines{""};  // a title read that gives nothing shows no title
  std::size_t kept = 0;
  char piece[line_read_limit];
  bool first = true, title = true, open = true;  // open: the last line goes on in the next piece
  while (lines.size() <= line_limit && kept < kept_bytes_limit &&
         read_line(text, piece, sizeof piece) && (first || piece[0] != '#')) {
    std::string_view read(piece);
    const bool ends = read.ends_with('\n');
    if (ends) read.remove_suffix(1);
    if (!open) lines.emplace_back();
    lines.back() += read;
    kept += read.size() + (open ? 0 : sizeof(std::string));
    open = !ends;
    // The title's line feed leaves a blank row after it, as the display's does.
    if (title && ends) {
      lines.emplace_back();
      title = false;
    }
    first = false;
  }
  if (lines.size() > line_limit) lines.resize(line_limit);
  return lines;
}

std::string page_name(const std::vector<std::string>& lines) {
  const std::string& title = lines.empty() ? std::string() : lines[0];
  if (title.starts_with("(")) return title.substr(0, title.find(" - "));
  // A man page's header begins with its name and section, as "KILL(1)".
  for (std::size_t l = 1; l < lines.size() && l < 3; ++l) {
    const std::string& line = lines[l];
    const std::size_t at = line.find_first_not_of(' ');
    if (at == std::string::npos) continue;
    if (const std::size_t length = man_reference_at(line, at)) {
      std::string name = line.substr(at, length);
      if (!std::any_of(name.begin(), name.end(), [](char c) { return c >= 'a' && c <= 'z'; }))
        std::transform(name.begin(), name.end(), name.begin(),
                       [](char c) { return static_cast<char>(folded(c, false)); });
      return name;
    }
    break;
  }
  return title.substr(0, title.find(" - "));
}

std::vector<wrapped_row> wrap_lines(const std::vector<std::string>& lines, int columns) {
  const std::size_t width = static_cast<std::size_t>(std::max(columns, 2));
  std::vector<wrapped_row> rows;
  for (std::size_t l = 0; l < lines.size(); ++l) {
    std::size_t start = 0;
    const std::size_t size = lines[l].size();
    // Each row but the last gives its last column to the mark.
    while (size - start > width) {
      rows.push_back({l, start, width - 1, true});
      start += width - 1;
    }
    rows.push_back({l, start, size - start, false});
  }
  return rows;
}

std::optional<text_spot> find_hit(const std::vector<std::string>& lines, std::string_view word,
                                  text_spot from, bool forward) {
  const bool exact = has_capital(word);
  if (word.empty() || lines.empty()) return std::nullopt;
  if (forward) {
    for (std::size_t l = from.line, column = from.column; l < lines.size(); ++l, column = 0) {
      const std::size_t at = find_in_line(lines[l], word, column, exact);
      if (at != std::string::npos) return text_spot{l, at};
    }
    return std::nullopt;
  }
  for (std::size_t l = std::min(from.line + 1, lines.size()); l-- > 0;) {
    std::optional<text_spot> last;
    for (std::size_t at = find_in_line(lines[l], word, 0, exact);
         at != std::string::npos && (l < from.line || at < from.column);
         at = find_in_line(lines[l], word, at + 1, exact))
      last = text_spot{l, at};
    if (last) return last;
  }
  return std::nullopt;
}

std::vector<text_reference> line_references(const std::vector<std::string>& lines, std::size_t line,
                                            const std::string& manual) {
  std::vector<text_reference> out;
  if (line >= lines.size()) return out;
  const std::string& text = lines[line];
  if (!manual.empty()) {
    // A note may go on in the next line, and so may its node's name.
    const std::string joined = line + 1 < lines.size() ? text + "\n" + lines[line + 1] : text;
    auto add = [&](std::size_t start, std::size_t target_at) {
      std::string node;
      const std::size_t end = info_target(std::string_view(joined).substr(target_at), node);
      if (end == std::string_view::npos || node.find_first_not_of(" \n") == std::string::npos)
        return;
      const std::size_t length = std::min(target_at + end, text.size()) - start;
      out.push_back({line, start, length, with_manual(squeezed(node), manual)});
    };
    if (text.starts_with("* ")) add(0, 2);
    for (std::size_t at = 0; (at = find_in_line(text, "*note", at, false)) != std::string::npos;
         at += 5) {
      std::size_t target = at + 5;
      while (target < joined.size() && (joined[target] == ' ' || joined[target] == '\n'))
        ++target;
      if (target > at + 5) add(at, target);
    }
    return out;
  }
  for (std::size_t at = 0; at < text.size(); ++at) {
    if (at > 0 && name_byte(static_cast<unsigned char>(text[at - 1]))) continue;
    if (const std::size_t length = man_reference_at(text, at)) {
      out.push_back({line, at, length, text.substr(at, length)});
      at += length - 1;
    }
  }
  return out;
}

// The entry's lines from its set: the title apart, the blank row after it
// dropped.
void read_entry(view& v) {
  text_file* text =
      enter_set(v.shown.sets[v.shown.entry.set]) ? open_text_file(text_file_name) : nullptr;
  v.lines = entry_lines(text, v.shown.entry.entry_position);
  close_text_file(text);
  set_text_directory(nullptr);
  v.name = page_name(v.lines);
  // The title has the title row; the blank row after it is the display's.
  v.title = std::move(v.lines[0]);
  v.lines.erase(v.lines.begin(), v.lines.begin() + std::min<std::size_t>(v.lines.size(), 2));
  if (v.lines.empty()) v.lines.emplace_back();
  v.manual = manual_of(v.name);
}

// The keys that move the window: true where key is one.
bool move_window(view& v, int key) {
  const std::size_t page = static_cast<std::size_t>(v.page());
  switch (key) {
    case ' ':
    case 'f':
    case key_page_down:
      go_to(v, v.top + page);
      return true;
    case 'b':
    case key_page_up:
      go_to(v, v.top - std::min(v.top, page));
      return true;
    case key_enter:  // where no reference is chosen
    case 'j':
    case key_down:
      go_to(v, v.top + 1);
      return true;
    case 'k':
    case key_up:
      go_to(v, v.top - std::min<std::size_t>(v.top, 1));
      return true;
    case 'g':
    case '<':
    case key_home:
      go_to(v, 0);
      return true;
    case 'G':
    case '>':
    case key_end:
      go_to(v, v.last_top());
      return true;
    default:
      return false;
  }
}

// What a key does in the window: it moves it, searches, chooses or follows a
// reference, or goes back; the key to leave the viewer with where it leaves.
std::optional<int> act_on(view& v, int key) {
  viewer_state& state = v.state;
  if (key == key_enter && v.chosen >= 0) {
    if (follow(v)) return follow_key;
    return std::nullopt;
  }
  if (move_window(v, key)) return std::nullopt;
  switch (key) {
    case '/':
    case '?':
      if (const auto word = read_word(v, static_cast<char>(key)); word && !word->empty()) {
        state.search = *word;
        state.search_forward = key == '/';
        v.hit.reset();
        search(v, state.search_forward);
      }
      break;
    case 'n':
    case 'N':
      search(v, state.search_forward == (key == 'n'));
      break;
    case ']':
    case '[':
      choose_reference(v, key == ']');
      break;
    case key_backspace:
    case key_delete:
      if (!state.back.empty()) return back_key;
      v.message = "Nothing to go back to";
      break;
    default:
      break;  // keys of no use here are passed over, as a pager does
  }
  return std::nullopt;
}

int view_entry(const viewed_entry& shown, viewer_state& state) {
  view v{.shown = shown, .state = state};
  read_entry(v);
  v.background = current_attribute() & 0x70;
  if (shown.mark && shown.counted) {
    v.mark = shown.mark();
  } else if (shown.mark) {
    // Counting reads every set's whole index: the entry is on the screen first.
    after_showing([&v] {
      v.mark = v.shown.mark();
      draw(v);
    });
  }
  for (;;) {
    fit_window(v);
    find_references_shown(v);
    draw(v);
    v.message.clear();
    const int key = read_view_key();
    const std::size_t top = v.top;
    state.top = v.wrapped[v.top].line;
    if (leaves(key)) return key;
    if (shown.next_key >= 0 && (key == shown.next_key || key == key_back_tab)) {
      state.top = 0;
      return key == key_back_tab ? previous_match_key : key;
    }
    if (const std::optional<int> leave = act_on(v, key)) return *leave;
    // A reference chosen stays chosen only while the window stays.
    if (v.top != top) v.chosen = -1;
  }
}

std::optional<set_entry> turn_page(int key, std::string& wanted, set_entry shown,
                                   viewer_state& state) {
  if (key == follow_key) {
    state.back.push_back({wanted, shown, state.top});
    wanted = state.reference;
    state.top = 0;
    return state.reference_entry;
  }
  if (key == back_key && !state.back.empty()) {
    const viewer_place place = state.back.back();
    state.back.pop_back();
    wanted = place.wanted;
    state.top = place.top;
    return place.entry;
  }
  return std::nullopt;
}

}  // namespace nebhelp
