#include "lookup/run.h"

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <functional>
#include <string>

#include "lookup/entry.h"
#include "lookup/hints.h"
#include "lookup/index.h"
#include "lookup/qualified.h"
#include "lookup/topic.h"
#include "lookup/viewer.h"
#include "services/console.h"
#include "services/text_file.h"

namespace nebhelp {
namespace {

const std::vector<help_set> current_directory{{".", "."}};

// The longest set name that the match's mark shows.
constexpr std::size_t mark_name_limit = 20;

// "2/3 commands": which match of how many, and from which set.
std::string match_mark(std::size_t match, std::size_t matches, const help_set& set) {
  return std::to_string(match + 1) + "/" + std::to_string(matches) + " " +
         screen_text(set.name.substr(0, mark_name_limit));
}

// The mark in light green at the right of the title row, or of the blank
// row below a title that leaves no room; the cursor and colour as they were.
void write_mark(const std::string& mark, std::size_t title_length) {
  // The last column is left free, so that the mark does not move the cursor on.
  const int column = console_screen().columns - static_cast<int>(mark.size());
  const int title_end = 8 + static_cast<int>(title_length);
  if (column < 2) return;
  const int cursor_x = cursor_column(), cursor_y = cursor_row();
  const unsigned char attribute = current_attribute();
  set_cursor(column, column > title_end + 1 ? 1 : 2);
  set_foreground(10);
  write_text("%s", mark.c_str());
  set_foreground(attribute & 0x8F);
  set_cursor(cursor_x, cursor_y);
}

// The entry, with the mark that `mark` gives where there is one: drawn
// first when counted, else once the entry is on the screen, since counting
// reads every set's whole index. With hints, a text that cannot be read is
// named, with its path, in place of the display. The text is opened once for
// both. Names are opened in the current directory again after it.
void show_found(const help_set& set, std::int32_t entry_position,
                const std::function<std::string()>& mark, bool counted, bool hints) {
  // A set whose folder has gone since its index was read has no text: the
  // current directory's would be read at the other set's position.
  text_file* text = enter_set(set) ? open_text_file(text_file_name) : nullptr;
  const int error = text ? 0 : errno;
  if (mark) {
    const std::size_t title_length = text ? entry_title(text, entry_position).size() : 0;
    if (counted)
      write_mark(mark(), title_length);
    else
      after_showing([mark, title_length] { write_mark(mark(), title_length); });
  }
  if (error && hints)
    write_text("*** %s ***\n\r", unreadable(set, text_file_name, error).c_str());
  else
    show_entry(text, entry_position);
  close_text_file(text);
  set_text_directory(nullptr);
}

// What a run has come to between keys.
struct run_state {
  std::string wanted;               // the topic, or a hint's name
  std::optional<set_entry> chosen;  // shown in place of the first match: the next, or a hint's
  std::vector<set_entry> matches;   // for the next key, found when first needed
  std::size_t match = 0;
  std::string code_name;  // a qualified name's, whose forms the next key goes through
  viewer_state view{};

  // Another entry, of another name: the matches of the old one go.
  void go_to(std::optional<set_entry> entry) {
    chosen = entry;
    matches.clear();
    code_name.clear();
  }
};

// The topic captured, or the qualified name's form that an index holds.
run_state started_run(const run_options& o, const std::vector<help_set>& sets) {
  const std::int16_t topic_length = capture_topic(o.topic_length);
  run_state s;
  s.wanted.assign(topic, static_cast<std::size_t>(topic_length));
  if (o.qualified) {
    qualified_choice q = choose_qualified(sets, capture_qualified());
    if (!q.topic.empty()) s.wanted = std::move(q.topic);
    s.code_name = std::move(q.name);
    s.chosen = q.found;
  }
  return s;
}

// The entry to show: the one chosen, else the first match of the name.
std::optional<set_entry> entry_shown(const run_state& s, const std::vector<help_set>& sets,
                                     const run_options& o) {
  if (s.chosen || s.wanted.empty()) return s.chosen;
  const path_lookup found = find_in_sets(sets, s.wanted.c_str(), o.match);
  if (!found.any_index) write_text("*** NEBHELP.IDX not found ***\n\r");
  return found.found;
}

// Shows the entry, with its mark where the next key goes through the
// matches, or the miss with its hints in report; the key that ended the
// viewer, or -1.
int show_or_miss(run_state& s, const std::vector<help_set>& sets, const run_options& o,
                 const std::optional<set_entry>& shown, miss_report& report) {
  if (!shown) {
    write_text("Not found");
    if (o.hints) {
      report = look_around(sets, s.wanted.c_str(), o.hint_cache);
      write_miss_report(report, sets, s.wanted.c_str());
    }
    return -1;
  }
  std::function<std::string()> mark;
  if (o.next_key >= 0)
    mark = [&, entry = *shown] {
      if (s.matches.empty())
        s.matches = s.code_name.empty() ? all_matches(sets, s.wanted.c_str(), o.match)
                                        : matches_in_code(sets, s.code_name);
      auto at = std::find(s.matches.begin(), s.matches.end(), entry);
      if (at == s.matches.end()) at = s.matches.insert(s.matches.begin(), entry);
      s.match = static_cast<std::size_t>(at - s.matches.begin());
      return match_mark(s.match, s.matches.size(), sets[entry.set]);
    };
  if (o.viewer) return view_entry({sets, *shown, mark, !s.matches.empty(), o.next_key}, s.view);
  show_found(sets[shown->set], shown->entry_position, mark, !s.matches.empty(), o.hints);
  return -1;
}

// Where a key leads: the next or previous match, a reference followed or
// gone back from, a hint picked; false for a key that ends the run.
bool turn(run_state& s, int key, const std::optional<set_entry>& shown, const miss_report& report,
          const run_options& o) {
  if (shown && (key == o.next_key || key == previous_match_key) && !s.matches.empty()) {
    s.match = (s.match + (key == o.next_key ? 1 : s.matches.size() - 1)) % s.matches.size();
    s.chosen = s.matches[s.match];
    return true;
  }
  if (shown)
    if (const auto page = turn_page(key, s.wanted, *shown, s.view)) {
      s.go_to(page);
      return true;
    }
  if (!shown && key >= '1' && key < '1' + static_cast<int>(report.nearest.size())) {
    const hint& picked = report.nearest[static_cast<std::size_t>(key - '1')];
    s.wanted = picked.name;
    s.go_to(picked.entry);
    return true;
  }
  return false;
}

}  // namespace

int run_help() {
  return run_help(run_options{});
}

int run_help(const run_options& o) {
  const std::vector<help_set>& sets = o.sets.empty() ? current_directory : o.sets;
  run_state s = started_run(o, sets);
  // Light colours on a light terminal's own background would hardly read.
  if (o.viewer) draw_black_background();
  for (;;) {
    clear_screen();
    set_foreground(11);
    write_text("NEBHELP ");
    const std::optional<set_entry> shown = entry_shown(s, sets, o);
    miss_report report;
    const int viewed = show_or_miss(s, sets, o, shown, report);
    const int key = viewed >= 0 ? viewed : read_key();
    if (turn(s, key, shown, report, o)) continue;
    after_showing(nullptr);  // a mark never drawn, as without a host
    return key;
  }
}

}  // namespace nebhelp
