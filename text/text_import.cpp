/*
 * Turns Markdown files and folders of text into one list of entries, then writes that list as a
 * help pair. Each source named goes either through the Markdown splitter or through a folder walk,
 * and both append to the same list, already converted to the code page. Only when every source
 * named has been read are names given out, first come first served, and the text and its lists of
 * names built side by side. The order of sources and paths therefore decides which entry keeps a
 * name that several want.
 */
#include "text/text_import.h"

#include <sys/stat.h>

#include <algorithm>
#include <filesystem>
#include <set>

#include "authoring/code_page.h"
#include "authoring/entry_lines.h"
#include "authoring/help_names.h"
#include "system/files.h"
#include "system/import_signals.h"
#include "text/markdown.h"

namespace nebhelp {
namespace {

// Far above any document a project keeps as text.
constexpr std::size_t text_source_limit = 16 << 20;

// What both kinds of source are reduced to. The title has no leading "#" yet, and the names are
// only candidates until import_text_files has checked them.
struct source_entry {
  std::string title;
  std::vector<std::string> names;
  std::string body;
};

// Text, not a picture or a program: no zero byte, and few other controls.
bool looks_like_text(std::string_view bytes) {
  if (bytes.find('\0') != std::string_view::npos) return false;
  const auto controls = std::count_if(bytes.begin(), bytes.end(), [](char c) {
    const auto b = static_cast<unsigned char>(c);
    return b < 0x20 && c != '\n' && c != '\r' && c != '\t' && c != '\f';
  });
  // At most one control in each full hundred bytes: a file of 250 bytes may hold two, one of 99
  // bytes none. An empty file passes.
  return static_cast<std::size_t>(controls) * 100 <= bytes.size();
}

// "Quick start (README.md)", within the room beside the banner.
std::string title_of(std::string_view heading_text, std::string_view where) {
  const std::string heading = one_line(heading_text), from = "(" + one_line(where) + ")";
  if (heading.empty()) return shortened(from, longest_title);
  // A long heading is cut before the file name is, but only if at least 12 bytes remain for it.
  // With less room the whole title is cut at its end instead.
  if (heading.size() + 1 + from.size() > longest_title && from.size() + 12 < longest_title)
    return shortened(heading, longest_title - 1 - from.size()) + " " + from;
  return shortened(std::string(heading) + " " + from, longest_title);
}

std::string file_name_of(const std::string& path) {
  return std::filesystem::path(path).filename().string();
}

// "nebhelp-index.1.scd" is also "nebhelp-index".
std::vector<std::string> names_of_file(const std::string& file) {
  std::vector<std::string> names = {file};
  const std::size_t dot = file.find('.');
  // A dot in first place is passed over, since ".profile" would otherwise add an empty name.
  if (dot != std::string::npos && dot > 0) names.push_back(file.substr(0, dot));
  return names;
}

// Text in UTF-8 where it is, and else in Latin-1, as older text was.
struct converters {
  code_page_converter utf8 = open_code_page_converter("UTF-8");
  code_page_converter latin1 = open_code_page_converter("ISO-8859-1");
  const code_page_converter& for_text(std::string_view bytes) const {
    return is_utf8(bytes) ? utf8 : latin1;
  }
};

void add_markdown(const std::string& bytes, const std::string& shown, const converters& from,
                  std::size_t& dropped, std::vector<source_entry>& out) {
  const std::string where = file_name_of(shown);
  const code_page_converter& cp = from.for_text(bytes);
  for (text_entry& e : markdown_entries(bytes, cp, dropped)) {
    source_entry s{title_of(to_code_page(cp, e.heading), to_code_page(cp, where)),
                   std::move(e.names), std::move(e.body)};
    // The moves above took the names and the body but not the heading, so it can still be tested
    // here.
    if (e.heading.empty()) s.names = names_of_file(where);  // the text before any heading
    out.push_back(std::move(s));
  }
}

// Whether a path with no links in it lies inside the folder, also none.
bool inside(const std::filesystem::path& folder, const std::filesystem::path& path) {
  // Compares whole path components, not characters: "/a/bc" is not inside "/a/b", though its text
  // begins the same. The folder counts as inside itself.
  const auto [f, p] = std::mismatch(folder.begin(), folder.end(), path.begin(), path.end());
  return f == folder.end();
}

void add_folder(const std::string& folder, const std::string& shown, const converters& from,
                std::size_t& dropped, std::vector<source_entry>& out, text_import_report& report) {
  std::vector<std::string> files;
  std::error_code failed;
  // Links are followed only to where they stay inside the folder, so that
  // a set that a project publishes holds none of its user's other files.
  const std::filesystem::path root = std::filesystem::canonical(folder, failed);
  // Hidden files and folders (".git") are not the project's text.
  auto it = std::filesystem::recursive_directory_iterator(folder, failed);
  for (; !failed && it != std::filesystem::recursive_directory_iterator(); it.increment(failed)) {
    const std::string name = it->path().filename().string();
    if (name.starts_with('.')) {
      if (it->is_directory()) it.disable_recursion_pending();
      continue;
    }
    // The walk does not enter linked folders, so links of every kind are collected here and
    // resolved below.
    if (it->is_symlink() || it->is_regular_file()) files.push_back(it->path().string());
  }
  // A directory is listed in no fixed order; sorting makes the set the same on each run, and with
  // it which file wins a shared name.
  std::sort(files.begin(), files.end());
  for (std::string path : files) {
    // The walk's paths begin with the folder as it was passed, so "/tmp/x/sub/a.txt" under
    // "/tmp/x", shown as "docs", becomes "docs/sub/a.txt". Taken before path may be replaced by a
    // link's target.
    const std::string relative = shown + path.substr(folder.size());
    if (std::filesystem::is_symlink(path)) {
      std::error_code unresolved;
      const std::filesystem::path target = std::filesystem::canonical(path, unresolved);
      if (unresolved || !inside(root, target)) {
        report.left_out.push_back({relative, 0,
                                   unresolved ? "is a link that leads nowhere; left out"
                                              : "is a link out of the folder; left out",
                                   true});
        continue;
      }
      // A folder inside is walked where it lies.
      if (!std::filesystem::is_regular_file(target)) continue;
      // From here the resolved file is read, while the title and names still come from the link's
      // own path.
      path = target.string();
    }
    diagnostics unread;
    const auto bytes = read_whole_file(path, text_source_limit, unread);
    // One unreadable file in a folder is only a warning and the import goes on, unlike a source
    // named by the user.
    if (!bytes) {
      report.left_out.push_back({relative, 0, unread.back().message + "; left out", true});
      continue;
    }
    if (!looks_like_text(*bytes)) {
      ++report.not_text;
      continue;
    }
    ++report.files;
    const code_page_converter& cp = from.for_text(*bytes);
    out.push_back({shortened(one_line(to_code_page(cp, relative)), longest_title),
                   names_of_file(file_name_of(relative)),
                   fitted_body(to_code_page(cp, *bytes), dropped)});
  }
}

}  // namespace

bool import_text_files(const std::vector<std::string>& sources,
                       const std::vector<std::string>& shown, text_import_report& report,
                       diagnostics& problems) {
  clean_up_on_signals();
  use_transliterating_locale();
  const converters from;
  std::vector<source_entry> entries;
  bool all_read = true;
  for (std::size_t i = 0; i < sources.size(); ++i) {
    // shown may be shorter than sources; the rest go by their own paths.
    const std::string& name = i < shown.size() ? shown[i] : sources[i];
    struct stat st;
    if (::stat(sources[i].c_str(), &st) == 0 && S_ISDIR(st.st_mode)) {
      add_folder(sources[i], name, from, report.control_bytes, entries, report);
      continue;
    }
    diagnostics unread;
    const auto bytes = read_whole_file(sources[i], text_source_limit, unread);
    if (!bytes) {
      for (diagnostic& d : unread)
        d.file = name;
      problems.insert(problems.end(), unread.begin(), unread.end());
      // The loop goes on, so that one run reports each source that cannot be read.
      all_read = false;
      continue;
    }
    ++report.files;
    add_markdown(*bytes, name, from, report.control_bytes, entries);
  }
  if (!all_read) {
    keep_old_pair("a source named cannot be read", problems);
    return false;
  }
  std::string text;
  std::vector<std::vector<std::string>> entry_names;
  std::set<std::string> taken;
  for (source_entry& e : entries) {
    std::vector<std::string> names;
    // The order of the tests matters: a name that cannot match never claims a place in taken.
    // Names are compared folded but kept as spelled. If two entries offer only the same name, the
    // second ends with none and is left out below.
    for (const std::string& name : e.names)
      if (name_can_match(name) && taken.insert(folded(name)).second) names.push_back(name);
    if (names.empty()) {
      ++report.unnamed;
      continue;
    }
    // Text and entry_names grow together, one "#" title for each list of names, so an entry
    // skipped above must add to neither.
    text += "#" + e.title + "\n" + e.body;
    entry_names.push_back(std::move(names));
  }
  report.entries = entry_names.size();
  report.pair_written =
      write_imported_pair(text, entry_names, "no entry to write", report.written, problems);
  return report.pair_written;
}

}  // namespace nebhelp
