// The names under which an entry is found, taken from its header line: the
// words of the title before its first " - ", split at commas and blanks; a
// title without " - " gives its first word.
#pragma once

#include <cstddef>
#include <functional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "lookup/index.h"  // folded, the key of every set of names below

namespace nebhelp {

// The title is the header line after its "#", without its line end.
std::vector<std::string> entry_names(std::string_view title);

// The same name for the lookup: equal once folded.
bool same_name(std::string_view a, std::string_view b);

// Names met so far, to find at once the earliest that begins a later name:
// in the index such a name hides every later record whose name it begins.
struct name_prefixes {
  struct key_hash {
    using is_transparent = void;
    std::size_t operator()(std::string_view key) const {
      return std::hash<std::string_view>{}(key);
    }
  };
  // Folded name to the place it was first added at.
  std::unordered_map<std::string, std::size_t, key_hash, std::equal_to<>> first;
};

// Adds a name at a place; places come in increasing order.
void add_name(name_prefixes& names, std::string_view name, std::size_t place);

// The place of the earliest added name that begins the name, letters a to z
// folded (the same name begins it too), or npos when none does.
std::size_t earliest_prefix(const name_prefixes& names, std::string_view name);

// Whether some topic can begin with the name: at most 36 characters (a
// caller's line's topic; a screen's holds 30), each printable. The name rule
// never gives a blank, but a name of several words (a command such as "git
// commit") holds them.
bool name_can_match(std::string_view name);

// A name as it may appear in a message: bytes outside 0x20-0x7E as \xNN.
std::string quoted_name(std::string_view name);

// What is said of a name longer than any topic, for the builder and the checker alike.
std::string too_long_to_match(std::string_view name);

}  // namespace nebhelp
