#include "lookup/qualified.h"

#include <algorithm>
#include <cstring>

#include "lookup/index.h"
#include "lookup/topic.h"
#include "services/console.h"

namespace nebhelp {
namespace {

bool name_character(char c) {
  return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_';
}

bool printable(char c) {
  return c >= 0x20 && c <= 0x7E;
}

// The length of the qualifier joiner at i: 1 for ".", 2 for "::", else 0.
std::size_t joiner_at(std::string_view row, std::size_t i) {
  if (i < row.size() && row[i] == '.') return 1;
  if (i + 1 < row.size() && row[i] == ':' && row[i + 1] == ':') return 2;
  return 0;
}

// A part is a name that does not begin with a digit (not the 14 of 3.14).
bool part_starts(std::string_view row, std::size_t i) {
  return i < row.size() && name_character(row[i]) && !(row[i] >= '0' && row[i] <= '9');
}

}  // namespace

std::vector<qualified_topic> qualified_topics(std::string_view row, std::size_t cursor) {
  // What a topic may hold: the printable text before column 80, as captured.
  std::size_t end = 0;
  while (end < row.size() && end < topic_row_columns - 1 && printable(row[end]))
    ++end;
  row = row.substr(0, end);
  if (cursor > row.size()) return {};
  std::size_t at = cursor;
  if (at == row.size() || !name_character(row[at])) {
    // On a joiner between two parts, or just right of a name.
    if (at > 0 && name_character(row[at - 1]))
      --at;
    else if (at > 1 && row[at] == ':' && row[at - 1] == ':' && name_character(row[at - 2]))
      at -= 2;
    else
      return {};
  }
  std::size_t start = at, stop = at;
  while (start > 0 && name_character(row[start - 1]))
    --start;
  while (stop < row.size() && name_character(row[stop]))
    ++stop;
  if (!part_starts(row, start)) return {};
  // Qualifiers on the left: "os." and "std::" before the part.
  for (;;) {
    std::size_t joiner = 0;
    if (start >= 1 && row[start - 1] == '.')
      joiner = 1;
    else if (start >= 2 && row[start - 1] == ':' && row[start - 2] == ':')
      joiner = 2;
    if (!joiner || start < joiner + 1 || !name_character(row[start - joiner - 1])) break;
    std::size_t before = start - joiner;
    while (before > 0 && name_character(row[before - 1]))
      --before;
    if (!part_starts(row, before)) break;
    start = before;
  }
  // Parts on the right.
  while (const std::size_t joiner = joiner_at(row, stop)) {
    if (!part_starts(row, stop + joiner)) break;
    stop += joiner;
    while (stop < row.size() && name_character(row[stop]))
      ++stop;
  }
  std::vector<qualified_topic> names;
  bool last_held = false;  // the last part alone is one of them
  for (std::size_t part = start; part < stop;) {
    // A name longer than a topic cannot be found; the shorter ones may.
    last_held = stop - part <= static_cast<std::size_t>(topic_limit);
    if (last_held) names.push_back({std::string(row.substr(part, topic_limit)), stop - part});
    while (part < stop && name_character(row[part]))
      ++part;
    part += joiner_at(row, part);
  }
  // A name without qualifiers, or whose last part no topic can hold: the
  // topic as captured stands.
  if (names.size() < 2 || !last_held) return {};
  return names;
}

std::vector<qualified_topic> capture_qualified() {
  const int x = cursor_column();
  const int y = cursor_row();
  unsigned char cells[2 * topic_row_columns];
  std::memset(cells, 0, sizeof cells);
  read_screen_cells(1, y, topic_row_columns, y, cells);
  std::string row(topic_row_columns, '\0');
  for (int i = 0; i < topic_row_columns; ++i)
    row[static_cast<std::size_t>(i)] = static_cast<char>(cells[2 * i]);
  if (x < 1) return {};
  return qualified_topics(row, static_cast<std::size_t>(x - 1));
}

qualified_choice choose_qualified(const std::vector<help_set>& sets,
                                  const std::vector<qualified_topic>& names) {
  qualified_choice choice;
  if (names.empty()) return choice;
  for (std::size_t i = 0; i + 1 < names.size(); ++i)
    if (auto found = first_whole_match(sets, names[i].text.c_str(), names[i].name_length)) {
      choice.topic = names[i].text;
      choice.name = names[i].text.substr(0, names[i].name_length);
      choice.found = found;
      return choice;
    }
  choice.topic = names.back().text;
  choice.name = names.back().text.substr(0, names.back().name_length);
  return choice;
}

namespace {

bool same_folded(std::string_view a, std::string_view b) {
  return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
           return fold_case(static_cast<unsigned char>(x)) ==
                  fold_case(static_cast<unsigned char>(y));
         });
}

// Whether a record's name is a form of the name: a qualified one, or one
// with what it belongs to after it in brackets.
bool form_of(std::string_view record, std::string_view name) {
  if (record.size() > name.size() + 1) {
    const std::string_view tail = record.substr(record.size() - name.size());
    const char before = record[record.size() - name.size() - 1];
    if (same_folded(tail, name) &&
        (before == '.' || (before == ':' && record[record.size() - name.size() - 2] == ':')))
      return true;
  }
  return record.size() > name.size() + 2 && same_folded(record.substr(0, name.size()), name) &&
         record.substr(name.size(), 2) == " (";
}

}  // namespace

std::vector<set_entry> matches_in_code(const std::vector<help_set>& sets, std::string_view name) {
  std::vector<set_entry> matches;
  visit_indexes(sets, [&](std::size_t set, text_file* index) {
    std::vector<set_entry> own, forms;
    index_read record;
    while (index && read_record(index, record)) {
      const std::optional<std::size_t> length = compared_length(record.name, record.length);
      if (record.entry_position <= 0 || !length) continue;
      const std::string_view n(record.name, *length);
      const set_entry entry{set, record.entry_position};
      if (same_folded(n, name))
        own.push_back(entry);
      else if (form_of(n, name))
        forms.push_back(entry);
    }
    std::sort(forms.begin(), forms.end(), [](const set_entry& a, const set_entry& b) {
      return a.entry_position < b.entry_position;
    });
    for (const auto* group : {&own, &forms})
      for (const set_entry& e : *group)
        if (std::find(matches.begin(), matches.end(), e) == matches.end()) matches.push_back(e);
    return true;
  });
  return matches;
}

}  // namespace nebhelp
