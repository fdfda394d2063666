// The help sets of a search path, walked in order: each is looked up exactly
// as a set alone is, and a topic that one does not hold goes on to the next.
// The path itself, which sets in which order, is search_path's (search_path.h).
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "lookup/index.h"

namespace nebhelp {

struct text_file;

struct help_set {
  std::string directory;  // "." for the current one
  std::string name;       // as the screen names it, such as "commands"
  bool operator==(const help_set&) const = default;
};

// An entry of one set of the path: which set, and where its entry starts.
struct set_entry {
  std::size_t set;
  std::int32_t entry_position;
  bool operator==(const set_entry&) const = default;
};

// Makes the set's directory the one that the help files are opened in;
// false when it names no directory.
bool enter_set(const help_set& set);

// Opens each set's index in turn, in path order, and hands it to visit,
// which gives false to stop; a set whose index cannot be opened is handed
// nullptr, with errno saying why. While a set with an index is visited,
// names open in its directory. Closes each index after its visit, and
// leaves names opened in the current directory again.
void visit_indexes(const std::vector<help_set>& sets,
                   const std::function<bool(std::size_t set, text_file* index)>& visit);

struct path_lookup {
  std::optional<set_entry> found;
  bool any_index = false;  // some set's index could be opened
};

// The first set whose index holds the topic, by find_topic's rule in each: a
// set whose first matching record gives no entry does not hold it, and one
// whose first match ends inside the topic's first word holds it only where
// no later set's first match takes that word whole. By the whole-word rule,
// the first set that holds the topic wins, unless its name differs from the
// topic in case and a later set holds that name in the topic's own case.
path_lookup find_in_sets(const std::vector<help_set>& sets, const char* topic_text,
                         match_rule rule = match_rule::prefix);

// Every entry whose name matches the topic and takes a whole word of it
// ("printf" in "printf(x)", not "print"), set by set in path order and in
// file order within each, each entry once; by the whole-word rule, every
// entry whose name ends a word of the topic.
std::vector<set_entry> all_matches(const std::vector<help_set>& sets, const char* topic_text,
                                   match_rule rule = match_rule::prefix);

// The first of all_matches that takes at least `least` characters of the
// topic: in the first set that holds one, its first.
std::optional<set_entry> first_whole_match(const std::vector<help_set>& sets,
                                           const char* topic_text, std::size_t least);

// An entry's title as the display reads it, without its line feed; "" when
// the set's text cannot be read there.
std::string entry_title(text_file* text, std::int32_t entry_position);

}  // namespace nebhelp
