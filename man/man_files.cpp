/*
 * Turns the page files of the man trees into records, picks one by name and section, and follows
 * it to the source it comes down to. The roots from man_trees feed list_man_files, whose records
 * find_man_page searches by index and resolve_man_file completes. The ranking, the search and the
 * callers' filters all rest on section_option, so they agree on which sections count. real_page
 * reads the path that resolve_man_file leaves in real, so it comes after it.
 */
#include "man/man_files.h"

#include <limits.h>
#include <strings.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>

#include "groff/man_source.h"
#include "system/clock.h"
#include "system/process.h"

namespace nebhelp {
namespace {

// A ".so" page is a line or two; a file larger than this, packed, is a page.
constexpr std::uintmax_t largest_link_page = 1024;

// The order in which man looks through sections, then any other.
int man_rank(const std::string& section) {
  static const std::vector<std::string> order = {"1", "n",     "l",      "8",   "3",     "0",
                                                 "2", "3type", "3posix", "3pm", "3perl", "3am",
                                                 "5", "4",     "9",      "6",   "7"};
  // A section not in the list gets the list's size, 17, and so comes after "7".
  const auto at = std::find(order.begin(), order.end(), section);
  return static_cast<int>(at - order.begin());
}

// Only an option of one character stands for a family: "3" takes "3type", but "3type" does not
// take "3".
bool takes(const std::string& option, const std::string& section) {
  return section == option || (option.size() == 1 && section.starts_with(option));
}

}  // namespace

std::pair<std::string, std::string> split_page(const std::string& page) {
  const std::size_t open = page.rfind('(');
  if (open == std::string::npos) return {page, ""};
  // For "printf(3)", open is 6 of 9 characters, so one character from 7 on is taken; the last one
  // counts as the closing parenthesis.
  return {page.substr(0, open), page.substr(open + 1, page.size() - open - 2)};
}

std::size_t section_option(const std::string& section, const std::vector<std::string>& sections,
                           const std::vector<std::string>& left_out) {
  // Being left out wins even over being asked for by name, and holds for the exact section only:
  // leaving out "3" keeps "3type".
  if (std::find(left_out.begin(), left_out.end(), section) != left_out.end())
    return std::string::npos;
  // The exact name is sought through the whole list first, so with {"3", "3type"} the section
  // "3type" gives 1, not 0.
  const auto alone = std::find(sections.begin(), sections.end(), section);
  if (alone != sections.end()) return static_cast<std::size_t>(alone - sections.begin());
  for (std::size_t i = 0; i < sections.size(); ++i)
    if (takes(sections[i], section)) return i;
  return std::string::npos;
}

std::pair<std::size_t, int> section_rank(const std::string& section,
                                         const std::vector<std::string>& sections,
                                         const std::vector<std::string>& left_out) {
  // The npos of an untaken section becomes the list's size, which puts it after those taken. With
  // {"1", "3"}, "3type" gives {1, 7} and "5" gives {2, 12}.
  return {std::min(section_option(section, sections, left_out), sections.size()),
          man_rank(section)};
}

std::vector<std::string> man_trees() {
  constexpr int man_deadline_ms = 10'000;
  process_result run =
      run_process({.argv = {"manpath", "-q"}, .deadline_ms = monotonic_ms() + man_deadline_ms});
  std::string list = succeeded(run) ? std::move(run.output) : "";
  while (!list.empty() && (list.back() == '\n' || list.back() == ' '))
    list.pop_back();
  if (list.empty()) list = "/usr/local/share/man:/usr/share/man";
  std::vector<std::string> out;
  // Empty parts are passed over, and the last part's end plus one ends the loop: "/a::/b" gives
  // two trees.
  for (std::size_t at = 0; at <= list.size();) {
    const std::size_t end = std::min(list.find(':', at), list.size());
    if (end > at) out.push_back(list.substr(at, end - at));
    at = end + 1;
  }
  return out;
}

std::vector<man_file> list_man_files(const std::vector<std::string>& trees,
                                     const std::vector<std::string>& sections) {
  std::vector<std::string> folders;
  // "3" and "3type" share the folder man3, which must be read once or its files would be listed
  // twice. Sections not asked for come along with it, for the callers to filter.
  for (const std::string& s : sections)
    if (std::find(folders.begin(), folders.end(), s.substr(0, 1)) == folders.end())
      folders.push_back(s.substr(0, 1));
  std::vector<man_file> out;
  for (const std::string& root : trees)
    for (const std::string& f : folders) {
      std::error_code failed;
      const std::string folder = root + "/man" + f;
      // With the error code, a folder that a tree lacks gives an empty range instead of an
      // exception.
      for (const auto& item : std::filesystem::directory_iterator(folder, failed)) {
        const std::string file = item.path().filename().string();
        man_file m;
        if (!split_man_file_name(file, m.name, m.section)) continue;
        m.path = folder + "/" + file;
        m.root = root;
        std::error_code unknown;
        // A size that cannot be read comes back as the largest value, so such a file does not pass
        // for a small one.
        m.may_link = item.is_symlink(unknown) || item.file_size(unknown) <= largest_link_page;
        out.push_back(std::move(m));
      }
    }
  return out;
}

std::size_t find_man_page(const std::vector<man_file>& files, const std::string& page,
                          const std::vector<std::string>& sections,
                          const std::vector<std::string>& left_out, bool any_named) {
  const auto [name, wanted] = split_page(page);
  auto eligible = [&, &wanted = wanted](const man_file& m, bool exact_section) {
    if (wanted.empty()) return section_option(m.section, sections, left_out) != std::string::npos;
    // With any_named, a section named in the page is taken even when it is not asked for or is
    // left out.
    if (!any_named && section_option(m.section, sections, left_out) == std::string::npos)
      return false;
    return exact_section ? m.section == wanted : takes(wanted, m.section);
  };
  // Four passes from strict to loose, the name weighing more than the section: for "printf(3)", a
  // "printf" in 3posix comes before a "Printf" in 3.
  for (const bool exact_name : {true, false})
    for (const bool exact_section : {true, false}) {
      std::size_t best = std::string::npos;
      for (std::size_t i = 0; i < files.size(); ++i) {
        const man_file& m = files[i];
        const bool named =
            exact_name ? m.name == name : ::strcasecmp(m.name.c_str(), name.c_str()) == 0;
        if (!named || !eligible(m, exact_section)) continue;
        // Only a strictly better rank replaces the best, so among equals the earlier tree wins;
        // the files must still be in the trees' order.
        if (best == std::string::npos || section_rank(m.section, sections, left_out) <
                                             section_rank(files[best].section, sections, left_out))
          best = i;
      }
      if (best != std::string::npos) return best;
    }
  return std::string::npos;
}

void resolve_man_file(man_file& m) {
  std::string path = m.path;
  // The limit ends a circle of ".so" links, which would otherwise go on forever.
  for (int hops = 0; hops < 8; ++hops) {
    char real[PATH_MAX];
    // Resolving symbolic links at each hop gives files with one source the same path in real, by
    // which callers can group them.
    if (!::realpath(path.c_str(), real)) break;
    path = real;
    diagnostics unread;
    auto source = read_man_source(path, unread);
    if (!source) {
      m.problem = unread.back().message;
      m.cause = "could not be read";
      return;
    }
    m.source = std::move(*source);
    const std::string target = so_target(m.source);
    if (target.empty()) {
      m.real = path;
      return;
    }
    const auto next = so_file(m.root, target);
    if (!next) break;
    path = *next;
  }
  // The source still holds the last link's text here, which must not pass for a page.
  m.source.clear();
  m.problem = "a link that leads to no page of its man tree";
  m.cause = "are links that lead to no page";
}

std::pair<std::string, std::string> real_page(const man_file& m) {
  std::pair<std::string, std::string> out{m.name, m.section};
  split_man_file_name(m.real.substr(m.real.rfind('/') + 1), out.first, out.second);
  return out;
}

}  // namespace nebhelp
