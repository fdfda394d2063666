// The 80-column screen that the help lookup was made for, taken from a real
// screen of any width around its cursor, and the way back to the real width.
#pragma once

#include "services/screen.h"

namespace nebhelp {

// The first column (0-based) of the window onto s: column 1 while the word
// under the cursor and the 29 characters after its start lie within column 79,
// else the word's first column, so that the topic is never cut by the edge.
int window_left(const screen& s);

// A screen of columns x rows cut from s from column left on; cells past s's
// edges are blanks in attribute, and the cursor moves with the cells, kept
// inside.
screen part_of(const screen& s, int left, int columns, int rows, unsigned char attribute);

// The 80-column view of s around its cursor, blanks past its right edge.
screen window_of(const screen& s);

}  // namespace nebhelp
