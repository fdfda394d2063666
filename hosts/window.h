// The 80-column screen that the help lookup was made for, taken from a real
// screen of any width around its cursor, and the way back to the real width.
#pragma once

#include <optional>
#include <vector>

#include "hosts/command_help.h"

#include "hosts/terminal.h"
#include "lookup/topic.h"
#include "services/screen.h"

namespace nebhelp {

// The first column (0-based) of the window onto s: column 1 while the word
// under the cursor and the characters after its start that a topic of
// `topic` characters takes lie within column 79, else the word's first
// column, so that the topic is never cut by the edge.
int window_left(const screen& s, int topic = topic_limit);

// A screen of columns x rows cut from s from column left on; cells past s's
// edges are blanks in attribute, and the cursor moves with the cells, kept
// inside.
screen part_of(const screen& s, int left, int columns, int rows, unsigned char attribute);

// The 80-column view of s around its cursor, blanks past its right edge.
screen window_of(const screen& s, int topic = topic_limit);

// A screen read back from a multiplexer or a terminal, cursor included.
struct captured_cells {
  screen cells;
  // For each cell, whether it showed the terminal's default background.
  std::vector<bool> default_background;
  // For each row, whether its line goes on in the next row, wrapped at the edge.
  std::vector<bool> wraps;
  // The row of the shell's own cursor, whose line is the command line, where
  // a shell waits at its prompt; -1 elsewhere, and where a copy mode's view
  // lacks it.
  int shell_row = -1;
};

// The whole line that the cursor of s is on, as a screen of one row: the
// rows that wrap one into the next joined, the cursor moved along. A word
// split at the edge is then one word. One row only, so that a long line
// costs its own cells and not those of every row as wide as it.
screen join_cursor_line(const screen& s, const std::vector<bool>& wraps);

// The start screen that a terminal of `rows` rows gets from a screen read
// back: the 80-column window around the cursor's whole line, or, with the
// cursor on the shell's command line, the command there (at_command_line);
// and the terminal's own background where the cell under the cursor showed it.
// Unknown when the cursor's row is not on that terminal, which the help is
// drawn on.
// at_prompt: how a shell's command line is read, where a shell waits at its
// prompt.
terminal_start read_back_start(const captured_cells& read, int columns, int rows,
                               const std::optional<prompt_lookup>& at_prompt = std::nullopt);

}  // namespace nebhelp
