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

}  // namespace

int run_help() {
  return run_help(run_options{});
}

int run_help(const run_options& o) {
  const std::vector<help_set>& sets = o.sets.empty() ? current_directory : o.sets;
  const std::int16_t topic_length = capture_topic(o.topic_length);
  std::string wanted(topic, static_cast<std::size_t>(topic_length));  // or a hint's name
  std::optional<set_entry> chosen;  // shown in place of the first match: the next, or a hint's
  std::vector<set_entry> matches;   // for the next key, found when first needed
  std::size_t match = 0;
  std::string code_name;  // a qualified name's, whose forms the next key goes through
  if (o.qualified) {
    qualified_choice q = choose_qualified(sets, capture_qualified());
    if (!q.topic.empty()) wanted = std::move(q.topic);
    code_name = std::move(q.name);
    chosen = q.found;
  }
  viewer_state view;
  // Light colours on a light terminal's own background would hardly read.
  if (o.viewer) draw_black_background();
  for (;;) {
    clear_screen();
    set_foreground(11);
    write_text("NEBHELP ");
    std::optional<set_entry> shown = chosen;
    if (!shown && !wanted.empty()) {
      const path_lookup found = find_in_sets(sets, wanted.c_str(), o.match);
      if (!found.any_index) write_text("*** NEBHELP.IDX not found ***\n\r");
      shown = found.found;
    }
    miss_report report;
    int viewed = -1;  // the key that ended the viewer
    if (shown) {
      std::function<std::string()> mark;
      if (o.next_key >= 0)
        mark = [&, entry = *shown] {
          if (matches.empty())
            matches = code_name.empty() ? all_matches(sets, wanted.c_str(), o.match)
                                        : matches_in_code(sets, code_name);
          auto at = std::find(matches.begin(), matches.end(), entry);
          if (at == matches.end()) at = matches.insert(matches.begin(), entry);
          match = static_cast<std::size_t>(at - matches.begin());
          return match_mark(match, matches.size(), sets[entry.set]);
        };
      if (o.viewer)
        viewed = view_entry({sets, *shown, mark, !matches.empty(), o.next_key}, view);
      else
        show_found(sets[shown->set], shown->entry_position, mark, !matches.empty(), o.hints);
    } else {
      write_text("Not found");
      if (o.hints) {
        report = look_around(sets, wanted.c_str(), o.hint_cache);
        write_miss_report(report, sets, wanted.c_str());
      }
    }
    const int key = viewed >= 0 ? viewed : read_key();
    if (shown && (key == o.next_key || key == previous_match_key) && !matches.empty()) {
      match = (match + (key == o.next_key ? 1 : matches.size() - 1)) % matches.size();
      chosen = matches[match];
      continue;
    }
    if (shown)
      if (const auto page = turn_page(key, wanted, *shown, view)) {
        chosen = page;
        matches.clear();
        code_name.clear();
        continue;
      }
    if (!shown && key >= '1' && key < '1' + static_cast<int>(report.nearest.size())) {
      const hint& picked = report.nearest[static_cast<std::size_t>(key - '1')];
      wanted = picked.name;
      chosen = picked.entry;
      matches.clear();
      code_name.clear();
      continue;
    }
    after_showing(nullptr);  // a mark never drawn, as without a host
    return key;
  }
}

}  // namespace nebhelp
