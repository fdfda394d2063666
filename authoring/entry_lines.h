// The lines of an entry as the importers write them: each shown whole on its
// own row, none read as the start of another entry, no control byte; and a
// title that fits on the row beside the banner.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "authoring/help_scan.h"

namespace nebhelp {

// The longest title an importer writes: one column short of the row's end,
// since a title that fills the row takes the cursor on to the next and so
// leaves two blank rows under it.
inline constexpr std::size_t longest_title = longest_unwrapped_title - 1;

// The lines of a text, without their line feeds; a last line without one too.
std::vector<std::string_view> lines_of(std::string_view text);

// Text from outside for a title: a tab as a blank, other control bytes dropped.
std::string one_line(std::string_view text);

// The text cut at a blank to at most room characters, with "..." for what is cut.
std::string shortened(std::string_view text, std::size_t room);

// "HEAD - DESCRIPTION" in at most longest_title characters, the description
// shortened first; HEAD alone when there is no description. Both as one_line
// gives them, without blanks around them.
std::string entry_title(std::string_view head, std::string_view description);

// Adds one line (code page 437, without its line feed) to body as lines of at
// most longest_shown_line characters, each ending in a line feed: tabs to
// stops of 8, control bytes dropped and counted in dropped, trailing blanks
// cut, a blank put before a "#" that would begin a line. A longer line is
// wrapped at blanks (cut where a word fills the row), its further pieces
// `hanging` columns further in than its own indent: a list item's text under
// its first word, a line of code a little further in than the code.
void add_fitted_line(std::string& body, std::string_view line, std::size_t& dropped,
                     std::size_t hanging = 0);

// A whole text (line feeds, or carriage returns and line feeds) fitted line
// by line, runs of blank lines shrunk to one and none leading or trailing.
std::string fitted_body(std::string_view text, std::size_t& dropped);

// No deadline, for fit_body_by.
inline constexpr long long no_deadline = -1;

// fitted_body into body, but only its first keep_rows rows, all of them
// counted in rows; looking at the clock every few thousand rows: false, with
// body cut short, once monotonic_ms() has passed deadline_ms, so that a huge
// text can keep an import neither past its deadline nor in its memory.
bool fit_body_by(std::string_view text, long long deadline_ms, std::size_t keep_rows,
                 std::string& body, std::size_t& rows, std::size_t& dropped);

}  // namespace nebhelp
