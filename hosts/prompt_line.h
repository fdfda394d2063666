// The command line at a shell's prompt on a screen read back (a tmux pane, a
// GNU screen or kitty window): where the command begins after the prompt,
// and the row that the help then reads, the command at the cursor as a
// shell's command line gives it to --line.
#pragma once

#include <optional>

#include "hosts/command_help.h"
#include "services/screen.h"

namespace nebhelp {

// The first column (0-based) after the prompt on the cursor's row of s, where
// the command begins: after the first "$ ", "# ", "% ", "> " or "❯ " of the
// row, and past any later "$ ", "% " or "❯ " that still stands left of the
// cursor's word ("> " and "# " there are the command's own: a redirection, a
// comment). A character that the PC lacks followed by a blank counts as
// "❯ ", which the cells cannot tell from other such glyphs. None when the
// row holds no such mark left of the cursor's word: the cursor is on the
// prompt, or on no command line.
std::optional<int> command_column(const screen& s);

// s with the cursor's row holding, from its first column, the topic of the
// command at the cursor (prompt_topic of the text after the prompt), the
// cursor on its first character and the row in the attribute of the cell
// that was under the cursor; s as it is where command_column finds no
// command line or the command line no command.
screen at_command_line(const screen& s, const prompt_lookup& lookup);

}  // namespace nebhelp
