#include "lookup/sets.h"

#include <unordered_set>

#include "lookup/entry.h"
#include "lookup/index.h"
#include "lookup/sorted_index.h"
#include "services/text_file.h"

namespace nebhelp {

bool enter_set(const help_set& set) {
  return set_text_directory(set.directory == "." ? nullptr : set.directory.c_str());
}

void visit_indexes(const std::vector<help_set>& sets,
                   const std::function<bool(std::size_t set, text_file* index)>& visit) {
  for (std::size_t i = 0; i < sets.size(); ++i) {
    text_file* index = enter_set(sets[i]) ? open_text_file(index_file_name) : nullptr;
    const bool go_on = visit(i, index);
    close_text_file(index);
    if (!go_on) break;
  }
  set_text_directory(nullptr);
}

namespace {

// A letter, digit or underscore: what a word of a topic is made of where a
// match is to take it whole.
bool identifier_character(unsigned char c) {
  return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_';
}

// Whether a matching name takes a whole word of the topic: what follows it
// there is no letter, digit or underscore ("printf" in "printf(x)", but not
// "print" in it).
bool whole_word(const index_read& record, const char* topic_text) {
  const auto length = compared_length(record.name, record.length);
  return !identifier_character(static_cast<unsigned char>(topic_text[*length]));
}

}  // namespace

path_lookup find_in_sets(const std::vector<help_set>& sets, const char* topic_text,
                         match_rule rule) {
  // A set whose first match ends inside the topic's first word ("ex" of
  // "exit", a command's other name) gives way to a later set whose first
  // match takes that word whole ("exit" of the C library); where no later
  // one does, the first set that holds the topic decides.
  std::size_t word_end = 0;
  while (identifier_character(static_cast<unsigned char>(topic_text[word_end])))
    ++word_end;
  std::size_t found_length = 0;  // of the first set's name, where its case is not the topic's
  path_lookup result;
  visit_indexes(sets, [&](std::size_t set, text_file* index) {
    if (!index) return true;
    result.any_index = true;
    index_read record;
    if (!find_first_record(index, topic_text, record, rule) || record.entry_position <= 0)
      return true;
    const std::size_t length = *compared_length(record.name, record.length);
    if (rule == match_rule::whole_words) {
      const bool own_case = same_case(record.name, record.length, topic_text);
      if (!result.found) {
        result.found = set_entry{set, record.entry_position};
        found_length = length;
        return !own_case;
      }
      if (!own_case || length != found_length) return true;
      result.found = set_entry{set, record.entry_position};
      return false;
    }
    const bool takes_the_word = length >= word_end;
    if (takes_the_word || !result.found) result.found = set_entry{set, record.entry_position};
    return !takes_the_word;
  });
  return result;
}

namespace {

// Hands visit each entry of all_matches in its order, repeats too, until it
// gives false.
void visit_whole_matches(const std::vector<help_set>& sets, const char* topic_text,
                         std::size_t least, match_rule rule,
                         const std::function<bool(const set_entry&)>& visit) {
  const line_start first_letters = topic_start(topic_text, rule);
  bool go_on = true;
  visit_indexes(sets, [&](std::size_t set, text_file* index) {
    // Hands a record read on to visit where it is a whole match.
    const auto offer = [&](const index_read& record) {
      const set_entry entry{set, record.entry_position};
      if (entry.entry_position > 0 && name_matches(record.name, record.length, topic_text, rule) &&
          *compared_length(record.name, record.length) >= least &&
          (rule == match_rule::whole_words || whole_word(record, topic_text)))
        go_on = visit(entry);
      return go_on;
    };
    if (!index || visit_sorted(index, topic_text, rule, offer)) return go_on;
    index_read record;
    while (go_on && read_record(index, record, &first_letters))
      offer(record);
    return go_on;
  });
}

}  // namespace

std::vector<set_entry> all_matches(const std::vector<help_set>& sets, const char* topic_text,
                                   match_rule rule) {
  std::vector<set_entry> matches;
  std::unordered_set<std::int32_t> seen;  // the entries of this set so far
  std::size_t last_set = sets.size();
  visit_whole_matches(sets, topic_text, 0, rule, [&](const set_entry& entry) {
    if (entry.set != last_set) {
      seen.clear();
      last_set = entry.set;
    }
    if (seen.insert(entry.entry_position).second) matches.push_back(entry);
    return true;
  });
  return matches;
}

std::optional<set_entry> first_whole_match(const std::vector<help_set>& sets,
                                           const char* topic_text, std::size_t least) {
  std::optional<set_entry> first;
  visit_whole_matches(sets, topic_text, least, match_rule::prefix, [&](const set_entry& entry) {
    first = entry;
    return false;
  });
  return first;
}

std::string entry_title(text_file* text, std::int32_t entry_position) {
  char line[line_read_limit];
  set_read_position(text, entry_position);
  if (!read_line(text, line, sizeof line)) return "";
  std::string title = line;
  if (!title.empty() && title.back() == '\n') title.pop_back();
  return title;
}

}  // namespace nebhelp
