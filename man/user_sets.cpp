/*
 * Decides which of three fixed sets each named page belongs to, and collects a message for each
 * request that cannot be met. One table of sections drives it all: the section check, the wording
 * of the refusals, the flat list of sections and the placement itself. Placement first checks the
 * named sections, then tries the pages against one set after another, and last reports the pages
 * that no set took.
 */
#include "man/user_sets.h"

#include <algorithm>

#include "lookup/set_folders.h"

namespace nebhelp {
namespace {

// Whether a section is one that a set of the user's takes.
bool in_user_sets(const std::string& section) {
  const auto& sets = user_man_sets();
  return std::any_of(sets.begin(), sets.end(), [&](const man_set& set) {
    return section_option(section, set.sections, set.left_out) != std::string::npos;
  });
}

// Why a section that none of the user's sets takes cannot go there, naming
// their sections.
std::string none_takes() {
  std::string sets;
  for (const man_set& set : user_man_sets()) {
    sets += (sets.empty() ? "" : "; ") + std::string(set.folder) + ":";
    for (std::size_t i = 0; i < set.sections.size(); ++i)
      sets += (i ? ", " : " ") + set.sections[i];
  }
  return "none of the user's sets takes it (" + sets + "); name a set of its own with -C";
}

}  // namespace

const std::vector<man_set>& user_man_sets() {
  // Built once, on the first call, so the returned reference stays good. The order of the rows is
  // also the order of the lists in page_placement.
  static const std::vector<man_set> sets = {
      {set_folder::commands, {"1", "8", "6"}, {}},
      // 3type after 2, as man has it: stat(2) before the type stat(3type).
      {set_folder::programming, {"3", "2", "3type", "3posix", "3p"}, {"3pm", "3perl"}},
      {set_folder::conventions, {"5", "7"}, {}},
  };
  return sets;
}

std::vector<std::string> user_man_sections() {
  std::vector<std::string> all;
  for (const man_set& set : user_man_sets())
    all.insert(all.end(), set.sections.begin(), set.sections.end());
  return all;
}

page_placement place_pages(const std::vector<man_file>& files,
                           const std::vector<std::string>& pages,
                           const std::vector<std::string>& sections) {
  page_placement out;
  for (const std::string& s : sections)
    if (!in_user_sets(s)) out.problems.push_back({"", 0, "--section " + s + ": " + none_takes()});
  std::vector<bool> found(pages.size(), false);
  std::string searched;
  for (const man_set& set : user_man_sets()) {
    // Both lists get their element before the set can be skipped below, so index i in them stays
    // set i of user_man_sets().
    std::vector<std::string>& set_pages = out.pages.emplace_back();
    std::vector<std::string>& set_sections = out.page_sections.emplace_back();
    for (const std::string& s : sections)
      if (section_option(s, set.sections, set.left_out) != std::string::npos)
        set_sections.push_back(s);
    if (!sections.empty() && set_sections.empty()) continue;
    for (const std::string& s : set_sections.empty() ? set.sections : set_sections)
      searched += (searched.empty() ? "" : ",") + s;
    for (std::size_t i = 0; i < pages.size(); ++i) {
      // A page named with its section is looked for in the set's own order.
      const bool own_order = set_sections.empty() || !split_page(pages[i]).second.empty();
      if (find_man_page(files, pages[i], own_order ? set.sections : set_sections, set.left_out,
                        false) == std::string::npos)
        continue;
      // The search goes on to the next set, so one page may land in several.
      set_pages.push_back(pages[i]);
      found[i] = true;
    }
  }
  for (std::size_t i = 0; i < pages.size(); ++i) {
    if (found[i]) continue;
    // With --section 1, a page such as printf(3) that is not found is reported as missing from
    // section 1, since 3 is a section some set takes. If no set took a named section, searched is
    // empty and the message about the section already stands for the page.
    const std::string section = split_page(pages[i]).second;
    if (!section.empty() && !in_user_sets(section))
      out.problems.push_back({pages[i], 0, "section " + section + ": " + none_takes()});
    else if (!searched.empty())
      out.problems.push_back({pages[i], 0, "no such page in section " + searched});
  }
  return out;
}

}  // namespace nebhelp
