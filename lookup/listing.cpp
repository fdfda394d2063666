/*
 * Searches the indexes of the given help sets in two ways: for entries whose names and title hold
 * certain words, and for names that begin with a prefix. Both walk the sets through visit_indexes,
 * read records in file order and skip those with an empty listed name or no positive position. The
 * entry search first gathers a set's names by position, then reads titles from its text file, and
 * filters last, since a word may be in the title or in a name.
 */
#include "lookup/listing.h"

#include <algorithm>
#include <map>
#include <unordered_set>

#include "lookup/entry.h"
#include "lookup/index.h"
#include "services/text_file.h"

namespace nebhelp {
namespace {

bool holds(const std::string& text, const std::string& word) {
  return std::search(text.begin(), text.end(), word.begin(), word.end(), [](char a, char b) {
           return fold_case(static_cast<unsigned char>(a)) ==
                  fold_case(static_cast<unsigned char>(b));
         }) != text.end();
}

// The section of a man page's heading, the line after its title: "CP(1)"
// for a page named cp gives "1"; "" for a line that is no such heading.
std::string heading_section(const std::string& line, const std::vector<std::string>& names) {
  // For "CP(1)", open is 2 and close is 4, so one character from 3 on is the section. Empty
  // brackets are refused, and so is a section of more than five characters.
  const std::size_t open = line.find('(');
  const std::size_t close = line.find(')', open);
  if (open == std::string::npos || close == std::string::npos || close == open + 1) return "";
  const std::string page = line.substr(0, open);
  const bool named = std::any_of(names.begin(), names.end(), [&](const std::string& n) {
    // Equal length turns the substring test into equality without regard to case.
    return n.size() == page.size() && holds(n, page);
  });
  return named && close - open <= 6 ? line.substr(open + 1, close - open - 1) : "";
}

}  // namespace

bool option_name(std::string_view name) {
  const std::size_t dash = name.find(" -");
  // A name that itself begins with " -" has no command before it and does not count.
  return dash != std::string_view::npos && dash > 0;
}

std::vector<listed_entry> entries_holding(const std::vector<help_set>& sets,
                                          const std::vector<std::string>& words,
                                          bool with_options) {
  std::vector<listed_entry> listed;
  visit_indexes(sets, [&](std::size_t set, text_file* index) {
    // The entries of the set by position, each with its names in file order.
    std::map<std::int32_t, listed_entry> entries;
    // The map sorts by position, so the order of first names is kept apart for the result.
    std::vector<std::int32_t> order;
    index_read record;
    while (index && read_record(index, record)) {
      const std::string_view name = listed_name(record.name, record.length);
      if (name.empty() || record.entry_position <= 0) continue;
      auto [at, added] = entries.try_emplace(record.entry_position, listed_entry{set, {}, "", ""});
      if (added) order.push_back(record.entry_position);
      at->second.names.emplace_back(name);
    }
    if (entries.empty()) return true;
    // Titles in rising positions, so the text is read once; names open in
    // the set's directory while it is visited.
    text_file* text = open_text_file(text_file_name);
    char line[line_read_limit];
    for (auto& [position, entry] : entries) {
      // Without a text file the titles and sections stay empty, but the names can still match.
      if (!text) break;
      entry.title = entry_title(text, position);
      if (read_line(text, line, sizeof line)) entry.section = heading_section(line, entry.names);
    }
    close_text_file(text);
    for (const std::int32_t position : order) {
      listed_entry& entry = entries[position];
      if (!with_options && std::all_of(entry.names.begin(), entry.names.end(),
                                       [](const std::string& name) { return option_name(name); }))
        continue;
      // The line feeds keep a word from matching across the end of one name and the start of the
      // next.
      std::string all = entry.title;
      for (const std::string& name : entry.names)
        all += "\n" + name;
      if (std::all_of(words.begin(), words.end(),
                      [&](const std::string& word) { return holds(all, word); }))
        listed.push_back(std::move(entry));
    }
    return true;
  });
  return listed;
}

std::vector<std::string> names_beginning(const std::vector<help_set>& sets,
                                         std::string_view prefix) {
  std::vector<std::string> names;
  std::unordered_set<std::string> seen;
  visit_indexes(sets, [&](std::size_t, text_file* index) {
    index_read record;
    while (index && read_record(index, record)) {
      const std::string_view name = listed_name(record.name, record.length);
      // The set of seen names comes last, so only names that pass the other tests enter it; "Wget"
      // and "wget" count as two.
      if (record.entry_position > 0 && !name.empty() && name.starts_with(prefix) &&
          seen.emplace(name).second)
        names.emplace_back(name);
    }
    return true;
  });
  return names;
}

}  // namespace nebhelp
