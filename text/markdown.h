// A Markdown file as help entries: one at each heading of the first three
// levels, holding the text up to the next; its paragraphs and list items
// wrapped to the rows, its code blocks and tables kept as they are written.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "authoring/code_page.h"

namespace nebhelp {

struct text_entry {
  std::string heading;  // without its markup: "Quick start"; "" for the text before the first
  std::vector<std::string> names;  // the heading, and the word of code it begins with
  std::string body;                // code page 437 lines of at most 78 characters
  int line = 0;                    // of the heading, from 1
};

// The entries of a Markdown text (UTF-8), in its order; text before the
// first heading, when there is any, is an entry of its own without a heading.
// Headings are "#", "##" and "###" lines and lines underlined with "=" or "-";
// deeper headings stay in the text. Fenced and indented code and table rows
// keep their lines, each wrapped apart where it is too long. Control bytes
// dropped are added to dropped.
std::vector<text_entry> markdown_entries(std::string_view text, const code_page_converter& to_cp437,
                                         std::size_t& dropped);

// A heading's text without its markup: code spans, emphasis and links as
// their text ("`nebhelp-index --from`" gives "nebhelp-index --from").
std::string plain_heading(std::string_view heading);

}  // namespace nebhelp
