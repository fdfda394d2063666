// One man page as one help entry: its source read (gzip or plain), rendered
// by groff at width 79, overstrikes removed and the text turned into code
// page 437 lines that nebhelp shows as they are.
#pragma once

#include <iconv.h>

#include <string>
#include <string_view>

namespace nebhelp {

inline constexpr int man_width = 79;

// The page that a source made only of a ".so" line stands for, as written
// there (such as "man3/strcpy.3"), or "" for a page of its own.
std::string so_target(std::string_view source);

struct help_page {
  std::string header;  // "#stpcpy, strcpy, strcat - copy or catenate a string"
  std::string body;    // lines ending in a line feed, none beginning with "#"
};

// How long groff may take on one page before it is stopped and the page skipped.
inline constexpr int page_deadline_ms = 10'000;

// Renders the source with groff within deadline_ms; false with the reason when it fails.
bool render_man_page(std::string_view source, iconv_t to_cp437, int deadline_ms, help_page& page,
                     std::string& why);

// The part that needs no groff: rendered UTF-8 text to a help entry.
bool help_page_from(std::string_view rendered, iconv_t to_cp437, help_page& page, std::string& why);

// A converter from UTF-8 to code page 437 with transliteration; needs
// LC_CTYPE set to a UTF-8 locale for the best results.
iconv_t open_cp437_converter();

}  // namespace nebhelp
