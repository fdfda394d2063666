// How far apart two words are by spelling, for the names that a miss or a
// mistyped option suggests.
#pragma once

#include <string_view>

namespace nebhelp {

// The edits (a character put in, left out, changed, or two neighbours
// swapped) that make b of a, bytes compared as they are; bound + 1 for
// anything further than bound, found without the whole count.
int spelling_distance(std::string_view a, std::string_view b, int bound);

}  // namespace nebhelp
