// Which page each entry of a help set made by nebhelp-man comes from, kept in
// a file beside the pair, so that an import of a few pages can replace their
// entries and keep the rest in the order a whole import gives them.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace nebhelp {

inline constexpr const char* man_record_name = "nebhelp-man.pages";

struct recorded_entry {
  std::string page;        // "printf(3)": the page it is, or whose option it describes
  bool option = false;     // one option's paragraph, right after the page's own entry
  bool own_name = false;   // the page's NAME line holds the page's own name
  std::size_t listed = 0;  // the names on the page's NAME line
  // Every name it is to be found by, those taken by other entries too,
  // which it gets back when those go.
  std::vector<std::string> names;
  // Of a page's own entry: its man tree, and for each name the section of
  // the page's file of that name (itself or a link, "8" for man8/name.8), or
  // "" where only its NAME line gives the name. They decide, as man does,
  // which page a name that several claim leads to.
  std::string root;
  std::vector<std::string> file_sections;
};

// The record of a help text, one line for each of its entries, in order.
std::string format_man_record(const std::vector<recorded_entry>& entries, std::string_view text);

// The record read back; false, with why, when it is damaged or was written
// with another help text than this one (the pair was written since by
// something else) or for another number of entries.
bool parse_man_record(std::string_view record, std::string_view text, std::size_t entries_in_text,
                      std::vector<recorded_entry>& entries, std::string& why);

}  // namespace nebhelp
