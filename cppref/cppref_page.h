// A page of the C++ reference's HTML as the text of a help entry: its
// heading, a line that sums it up, and its content as lines of code page 437
// that fit the rows: paragraphs wrapped, declarations and examples kept as
// code, tables as tables. libxml2's HTML parser reads it.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

#include "authoring/code_page.h"

namespace nebhelp {

struct cppref_page {
  std::string heading;      // "std::vector::push_back"
  std::string summary;      // the first sentence of its text, or ""
  std::string body;         // lines of at most 78 columns, each with its line feed
  std::size_t dropped = 0;  // control bytes dropped
};

// The page's heading and content, in code page 437 through to_cp437 (a
// converter from UTF-8); none for a page without the reference's content.
// The navigation bars, scripts, styles and the "Run this code" buttons are
// left out.
std::optional<cppref_page> read_cppref_page(std::string_view html,
                                            const code_page_converter& to_cp437);

}  // namespace nebhelp
