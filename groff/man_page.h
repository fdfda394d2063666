// One man page as one help entry: its source read (gzip or plain), rendered
// by groff at the width nebhelp shows, overstrikes removed and the text
// turned into code page 437 lines that nebhelp shows as they are.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "authoring/code_page.h"
#include "authoring/entry_lines.h"
#include "authoring/help_scan.h"

namespace nebhelp {

inline constexpr int man_width = static_cast<int>(longest_shown_line);

// The room for a page's title, beside the banner "NEBHELP ".
inline constexpr std::size_t title_width = longest_title;

struct help_page {
  std::string header;  // "#stpcpy, strcpy, strcat - copy or catenate a string", however long
  std::string body;    // lines ending in a line feed, none beginning with "#"
};

// The page's title in at most title_width characters: as many of its names
// as fit, own_name first, and its description, shortened only where the
// first name leaves no room for it whole. The body's NAME section lists them
// all.
std::string fitted_title(std::string_view title, std::string_view own_name);

// How long groff may take on one page before it is stopped and the page skipped.
inline constexpr int page_deadline_ms = 10'000;

// Renders the source of a page of the man tree `root` with groff within
// deadline_ms, held to that tree (guarded_source) and with none of our
// environment; false with the reason when it fails.
bool render_man_page(std::string_view source, const std::string& root,
                     const code_page_converter& to_cp437, int deadline_ms, help_page& page,
                     std::string& why);

// Where a page may come in a groff run with others: nowhere, as the last,
// for a page that could change how the pages after it render, or anywhere.
enum class run_share { alone, last, any };

// The key that the pages rendered in one groff run share (their tree and
// groff's arguments), or "" for a page that must have a run of its own.
std::string shared_run_key(std::string_view source, const std::string& root, run_share& share);

// Renders pages of one key in one groff run, each page ending in a line
// that none can write, by which the output is split. False when the run
// fails or its parts do not come out one for each page, as when a page
// stops the run early, or when a page did not begin where justified lines
// begin in a run of its own; the caller then renders each page alone.
bool render_man_pages(const std::vector<std::string_view>& sources, const std::string& root,
                      const code_page_converter& to_cp437, int deadline_ms,
                      std::vector<help_page>& pages);

// The part that needs no groff: rendered UTF-8 text to a help entry.
bool help_page_from(std::string_view rendered, const code_page_converter& to_cp437, help_page& page,
                    std::string& why);

}  // namespace nebhelp
