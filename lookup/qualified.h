// Names in code with their qualifiers: the name at the cursor taken whole
// with the parts that "." and "::" join to it (os.path.join,
// std::chrono::steady_clock::now), and the lookup that tries the longest
// first and then the shorter ones from the right.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "lookup/sets.h"

namespace nebhelp {

// One name to try: the row's text from the start of one part on, as a topic
// is taken, and how much of it the qualified name takes.
struct qualified_topic {
  std::string text;
  std::size_t name_length = 0;
  bool operator==(const qualified_topic&) const = default;
};

// The names to try for the name at or just left of the cursor (a cell index
// from 0) of a row: the whole qualified name first, then without its first
// qualifier, down to its last part alone. None when the cursor is on no name
// or the name has no qualifier, where the topic as captured stands. A
// template's or a call's brackets end the name ("std::vector<int>").
std::vector<qualified_topic> qualified_topics(std::string_view row, std::size_t cursor);

// qualified_topics on the cursor's row, read through the console as
// capture_topic reads it.
std::vector<qualified_topic> capture_qualified();

struct qualified_choice {
  std::string topic;               // the topic to go on with; "" for the one captured
  std::string name;                // the name found, or the last part's; "" for none
  std::optional<set_entry> found;  // where it was found
};

// The first of the names, longest first, that some set of the path holds
// whole, set by set in path order (a record whose name takes the qualified
// name to its end); when none does, the last part alone as the topic, which
// the path's own rule then looks up.
qualified_choice choose_qualified(const std::vector<help_set>& sets,
                                  const std::vector<qualified_topic>& names);

// The entries of a name in code, for the next key: those that it names
// itself and those of its qualified forms (push_back: std::vector::push_back,
// std::deque::push_back; split: str.split, os.path.split) and of the forms
// that a set tells apart by what they belong to ("std::move (algorithm)");
// set by set in path order, within a set those of the name itself first,
// then the others in the order of its text, each entry once.
std::vector<set_entry> matches_in_code(const std::vector<help_set>& sets, std::string_view name);

}  // namespace nebhelp
