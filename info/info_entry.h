// A node of an info manual as a help entry: its title, with the manual's
// name and what the menus say of it, and its text fitted to the rows.
#pragma once

#include <cstddef>
#include <string>

#include "authoring/code_page.h"
#include "authoring/entry_lines.h"
#include "info/info_manual.h"

namespace nebhelp {

struct node_entry {
  std::string title;  // without its "#"
  std::string body;
  std::size_t dropped = 0;     // control bytes dropped from the text
  std::size_t lines_left = 0;  // past the line limit, not kept
  bool late = false;           // the deadline passed before the text was fitted
};

// "(coreutils)sort invocation - Sort text files." within the room beside the
// banner; the node's own heading where no menu describes it. The text without
// its header line, the index's and images' marks and the quote bytes around
// node names, in code page 437 (from_coding converts the manual's coding),
// fitted line by line; at most line_limit lines of it, and then a line that
// says how many more the node has. Late, with the body cut short, once
// monotonic_ms() passes deadline_ms (not no_deadline) while the text is fitted.
node_entry entry_of_node(const info_manual& manual, const info_node& node,
                         const code_page_converter& from_coding, std::size_t line_limit,
                         long long deadline_ms = no_deadline);

}  // namespace nebhelp
