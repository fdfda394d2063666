// A miss that helps: after "Not found", the topic as read, the sets searched
// (an index that cannot be read named with its path), and the names nearest
// the topic's word by spelling, which the digit keys show.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "lookup/sets.h"

namespace nebhelp {

inline constexpr std::size_t hint_limit = 9;

struct hint {
  std::string name;  // as the index holds it
  set_entry entry;
};

struct miss_report {
  std::vector<int> errors;    // a set each: 0 when searched, else why its index could not be opened
  std::vector<hint> nearest;  // at most hint_limit, nearest first
};

// The topic's word: its characters up to the first that no name of a
// command or a function holds (a blank, a parenthesis, ...).
std::string_view topic_word(std::string_view topic_text);

// The nearest names to the topic's word among every set's, each name once:
// fewest edits first, then a name that the word begins, in path order. With
// a cache_dir, the sets' names are read from digests kept there.
miss_report look_around(const std::vector<help_set>& sets, const char* topic_text,
                        const std::string& cache_dir = "");

// Writes the report from the cursor on, the first line below it.
void write_miss_report(const miss_report& report, const std::vector<help_set>& sets,
                       const char* topic_text);

// "DIR/FILE cannot be read: why", for a file of the set that would not open
// for the reason of that errno value.
std::string unreadable(const help_set& set, const char* file, int error);

// Text from outside (UTF-8 paths) in PC codes, every control as "?".
std::string screen_text(std::string_view utf8);

}  // namespace nebhelp
