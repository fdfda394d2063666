// The line host: the row comes from the caller (a shell's command line, an
// editor's line) instead of the screen, and the help is drawn on the
// terminal's alternate screen, so that the caller's screen comes back whole.
#pragma once

#include <memory>
#include <string>
#include <string_view>

#include "hosts/terminal.h"
#include "lookup/sets.h"

namespace nebhelp {

// The largest cursor column taken; past the line's end stand blanks.
inline constexpr int line_cursor_limit = 1'000'000;

// The start screen of `rows` rows: the 80-column window onto the row that
// line makes, one character a cell (UTF-8, a character that CP437 lacks, or a
// malformed byte, as a code that ends a word), blanks past its end and on
// the other rows, the cursor on character `cursor` (from 1) of row 1.
terminal_start line_start_screen(std::string_view line, int cursor, int rows);

// What the caller's line is: text, read as a screen row, or a shell's
// command line (--context prompt), whose topic is the command under the cursor.
enum class line_kind { text, shell_command };

// The line that the host reads, and its cursor: for a shell's command line,
// the command at the cursor, as shell_command_topic reads it and
// topic_in_sets finds it in the sets (the current directory's where none are
// given), where it finds one; else the line as it is.
struct line_to_read {
  std::string line;
  int cursor;
};
line_to_read read_of_line(std::string line, int cursor, line_kind kind,
                          const std::vector<help_set>& sets = {},
                          match_rule rule = match_rule::prefix);

// The terminal host with the start screen of line_start_screen for read_of_line;
// none when there is no controlling terminal, or its keys cannot be read in
// raw mode.
std::unique_ptr<host> open_line_host(std::string line, int cursor, line_kind kind,
                                     const std::vector<help_set>& sets = {},
                                     match_rule rule = match_rule::prefix);

}  // namespace nebhelp
