/*
 * Splits header titles into names, finds which earlier name hides a later one, and words names for
 * messages. Lookups compare folded names, so add_name and earliest_prefix must fold alike.
 */
#include "authoring/help_names.h"

#include <algorithm>
#include <cstdio>

#include "lookup/index.h"
#include "lookup/topic.h"

namespace nebhelp {
namespace {

bool separates(char c) {
  return c == ',' || c == ' ' || c == '\t';
}

std::vector<std::string> words(std::string_view text) {
  std::vector<std::string> out;
  std::size_t i = 0;
  while (i < text.size()) {
    while (i < text.size() && separates(text[i]))
      ++i;
    const std::size_t start = i;
    while (i < text.size() && !separates(text[i]))
      ++i;
    // Separators at the end of the text leave an empty run, which is no word.
    if (i > start) out.emplace_back(text.substr(start, i - start));
  }
  return out;
}

}  // namespace

std::vector<std::string> entry_names(std::string_view title) {
  const std::size_t dash = title.find(" - ");
  // "LS, DIR - list files" gives LS and DIR.
  if (dash != std::string_view::npos) return words(title.substr(0, dash));
  std::vector<std::string> all = words(title);
  if (all.size() > 1) all.resize(1);
  return all;
}

bool same_name(std::string_view a, std::string_view b) {
  return folded(a) == folded(b);
}

void add_name(name_prefixes& names, std::string_view name, std::size_t place) {
  // emplace leaves an existing key alone, so a repeated name keeps its first, lowest place.
  names.first.emplace(folded(name), place);
}

std::size_t earliest_prefix(const name_prefixes& names, std::string_view name) {
  // One lookup for each prefix: the names that can match are at most a
  // topic long, so the search stays linear in the number of names.
  const std::string key = folded(name);
  // npos is the largest value, so the first hit replaces it in std::min; it also stands for no
  // match, as for an empty name. With "git" added at 2 and "gi" at 5, "github" meets 5 at length
  // 2, then 2 at length 3, and gives 2.
  std::size_t earliest = std::string::npos;
  for (std::size_t length = 1; length <= key.size(); ++length)
    if (const auto at = names.first.find(std::string_view(key).substr(0, length));
        at != names.first.end())
      earliest = std::min(earliest, at->second);
  return earliest;
}

bool name_can_match(std::string_view name) {
  return name.size() <= static_cast<std::size_t>(line_topic_limit) &&
         std::all_of(name.begin(), name.end(), [](char c) {
           return static_cast<unsigned char>(c) >= 0x20 && static_cast<unsigned char>(c) < 0x7F;
         });
}

std::string quoted_name(std::string_view name) {
  std::string out = "'";
  for (const char ch : name) {
    // Without the cast, a byte such as 0x82 could be negative where char is signed, and would
    // print as FFFFFF82 instead of \x82.
    const auto c = static_cast<unsigned char>(ch);
    if (c >= 0x20 && c <= 0x7E) {
      out += ch;
    } else {
      char hex[8];
      std::snprintf(hex, sizeof hex, "\\x%02X", c);
      out += hex;
    }
  }
  return out + "'";
}

std::string too_long_to_match(std::string_view name) {
  return "name " + quoted_name(name) + " has " + std::to_string(name.size()) +
         " characters and can never match, since a topic holds at most " +
         std::to_string(line_topic_limit);
}

}  // namespace nebhelp
