// The viewer that the integrations ask for: an entry's lines kept in memory
// and shown in the whole window, less a title row and a status row, wrapped
// at its edge, paged both ways, searched, with references to follow and a
// way back. The exact display (entry.h) stays as it is for a plain run.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <limits>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "lookup/sets.h"

namespace nebhelp {

// The codes past 255 that the viewer ends with to ask the run for another
// entry; the run never ends with them.
inline constexpr int previous_match_key = 0x100;  // Shift-Tab: the previous entry of the name
inline constexpr int follow_key = 0x101;          // the reference chosen, in viewer_state
inline constexpr int back_key = 0x102;            // back where the last reference was followed

// Where the user was when a reference was followed.
struct viewer_place {
  std::string wanted;  // the name that was looked up
  set_entry entry;
  std::size_t top = 0;  // the entry's line at the top of the window
};

// What the viewer keeps from one entry to the next.
struct viewer_state {
  std::string search;              // the last word searched for
  bool search_forward = true;      // its direction, which n keeps and N turns
  std::size_t top = 0;             // the line to start the next entry at
  std::vector<viewer_place> back;  // the places Back returns to, the last on top
  std::string reference;           // with follow_key: the name followed
  set_entry reference_entry{};     // and its entry
};

// An entry as the viewer shows it.
struct viewed_entry {
  const std::vector<help_set>& sets;  // the search path that references are looked up in
  set_entry entry;
  // "2/4 commands", where it is shown; counted: already known, else it is
  // asked for once the first screen is up. Without it the set's name.
  std::function<std::string()> mark;
  bool counted = false;
  int next_key = -1;  // the key that shows the next entry of the name, or -1
};

// The entry's lines as the display would show them, title first; a line
// longer than a read's limit joined whole again; "#" at a line's start
// (or a piece's) ends the entry.
// At most line_limit lines; for no text, the message that it was not found.
std::vector<std::string> entry_lines(
    text_file* text, std::int32_t entry_position,
    std::size_t line_limit = std::numeric_limits<std::size_t>::max());

// The page's name, as its man header ("printf(3)") or its info title
// ("(coreutils)ls invocation") gives it, else the title before " - ".
std::string page_name(const std::vector<std::string>& lines);

// One screen row of a line: from which byte and how many, and whether the
// line goes on in the next row, which the row's last column marks.
struct wrapped_row {
  std::size_t line, start, length;
  bool goes_on;
};

// The rows of the lines in a window of that many columns (at least 2).
std::vector<wrapped_row> wrap_lines(const std::vector<std::string>& lines, int columns);

// Where a word stands in the lines: case ignored unless the word has a
// capital. The first hit at or after (line, column) forward, or the last
// before it backward.
struct text_spot {
  std::size_t line, column;
  bool operator==(const text_spot&) const = default;
};
std::optional<text_spot> find_hit(const std::vector<std::string>& lines, std::string_view word,
                                  text_spot from, bool forward);

// A reference in a line: its bytes, and the name that it is looked up by.
struct text_reference {
  std::size_t line, start, length;
  std::string name;  // "strncpy(3)", or "(coreutils)chown invocation"
};

// The references of an entry's line: name(section) in a man page, *note and
// (manual)node in an info node (whose manual is `manual`, for notes that name
// none); a *note's node may go on in the next line.
std::vector<text_reference> line_references(const std::vector<std::string>& lines, std::size_t line,
                                            const std::string& manual);

// Shows the entry until a key ends the view, and gives that key: q, Escape,
// Ctrl-C or the end of the keys, or next_key, or one of the codes above.
// Draws through the console, which it makes the host's whole window.
int view_entry(const viewed_entry& shown, viewer_state& state);

// The run's part of the viewer's codes: another entry to show for
// follow_key and back_key, with the name now wanted; none for other keys.
std::optional<set_entry> turn_page(int key, std::string& wanted, set_entry shown,
                                   viewer_state& state);

}  // namespace nebhelp
