/*
 * Turns a scanned help text into index records, then into files on disk. Records are built in
 * memory first, and an error found there stops write_index before it replaces the index. The
 * sorted index is derived last, from the index file rather than from the records, so the index
 * must already be in place. Problems are collected as diagnostics, and a warning does not stop the
 * writing.
 */
#include "authoring/index_build.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <optional>
#include <string>
#include <unordered_map>

#include "authoring/help_names.h"
#include "lookup/entry.h"
#include "lookup/sorted_index.h"
#include "services/text_file.h"
#include "system/files.h"

namespace nebhelp {

index_build build_index(const help_text& text, const entry_names_of& names_of) {
  index_build out;
  // The scan stores its notes with the warning flag off, so each copy is marked here; they do not
  // count as errors.
  for (diagnostic d : text.notes) {
    d.warning = true;
    out.warnings.push_back(std::move(d));
  }
  auto warn = [&](int line, std::string message) {
    out.warnings.push_back({text.file, line, std::move(message), true});
  };
  // Shared by all entries, so a name repeated in a later entry is caught as well as one repeated
  // within its own. Keys compare byte for byte, so "Copy" and "COPY" are different names.
  std::unordered_map<std::string, int> first_line;  // name to its entry's line
  for (std::size_t e = 0; e < text.entries.size(); ++e) {
    const help_entry& entry = text.entries[e];
    // read_help_text refuses a text this large, but a text from elsewhere may be.
    if (entry.offset >= static_cast<std::int64_t>(text_limit)) {
      out.errors.push_back({text.file, entry.line,
                            "this entry starts at byte " + std::to_string(entry.offset) +
                                ", which needs more than " + std::to_string(number_digits) +
                                " digits on a number line; keep the text under 100,000,000 bytes",
                            false});
      // Going on to the next entry gives each one out of reach its own error.
      continue;
    }
    const std::vector<std::string> names = names_of ? names_of(e) : entry_names(entry.title);
    std::size_t kept = 0;
    for (const std::string& name : names) {
      if (name.size() > static_cast<std::size_t>(longest_name)) {
        warn(entry.line, too_long_to_match(name) + "; skipped");
        continue;
      }
      if (!name_can_match(name)) {
        warn(entry.line, "name " + quoted_name(name) +
                             " holds a byte that no topic can hold (only 0x20 to 0x7E can "
                             "match); skipped");
        continue;
      }
      // Names that differ only in case both stay: the exact rule finds the
      // first, the whole-word rule the one in the topic's own case.
      const auto [same, added] = first_line.emplace(name, entry.line);
      if (!added) {
        warn(entry.line, "name " + quoted_name(name) + " already names the entry on line " +
                             std::to_string(same->second) + "; skipped");
        continue;
      }
      out.records.push_back({name, entry.offset, entry.line});
      ++kept;
    }
    // Also reached when the entry gave no names at all, or when its names were all taken by
    // earlier entries.
    if (kept == 0)
      warn(entry.line, "this entry has no name that can be looked up, so nothing can show it");
  }
  if (text.entries.empty()) warn(0, "no entry: no line begins with \"#\", so the index is empty");
  // A name that begins a longer one is shorter, so ordering by length alone is enough. The sort
  // must be stable: DIR, COPY, DEL becomes COPY, DIR, DEL, with DIR still before DEL.
  std::stable_sort(
      out.records.begin(), out.records.end(),
      [](const index_record& a, const index_record& b) { return a.name.size() > b.name.size(); });
  return out;
}

// Each record takes two lines, so names fall on odd lines and numbers on even ones: COPY at offset
// 120 gives "COPY", then "120".
std::string format_index(const std::vector<index_record>& records, bool crlf) {
  const char* end = crlf ? "\r\n" : "\n";
  std::string out;
  for (const index_record& r : records)
    out += r.name + end + std::to_string(r.number) + end;
  return out;
}

bool add_build_diagnostics(const index_build& built, diagnostics& problems) {
  problems.insert(problems.end(), built.warnings.begin(), built.warnings.end());
  problems.insert(problems.end(), built.errors.begin(), built.errors.end());
  return built.errors.empty();
}

bool write_index(const std::string& text_name, const std::string& index_name, line_end ends,
                 index_build& built, diagnostics& problems) {
  help_text text;
  if (!read_help_text(text_name, text, problems)) return false;
  built = build_index(text);
  if (!add_build_diagnostics(built, problems)) {
    problems.push_back({index_name, 0, "not written; the old one is kept", false});
    return false;
  }
  // With as_text the index follows the text's prevailing line end.
  const bool crlf = ends == line_end::as_text ? text.crlf : ends == line_end::crlf;
  if (!replace_file(index_name, format_index(built.records, crlf), problems)) return false;
  write_sorted_index(problems);
  return true;
}

void write_sorted_index(diagnostics& problems, const std::string& directory) {
  auto in_directory = [&](const char* file) {
    return directory.empty() ? std::string(file) : directory + "/" + file;
  };
  text_file* index = open_text_file(in_directory(index_file_name).c_str());
  const std::optional<std::string> sorted =
      index ? make_sorted_index(index) : std::optional<std::string>();
  close_text_file(index);
  // Kept apart from problems so that a failed replacement can be turned into a warning first.
  diagnostics unwritten;
  const std::string sorted_path = in_directory(sorted_index_file_name);
  if (sorted && replace_file(sorted_path, *sorted, unwritten)) return;
  // Nothing is in unwritten when no sorted index could be made, since replace_file was then not
  // called.
  diagnostic why =
      unwritten.empty() ? diagnostic{sorted_path, 0, "cannot be made", true} : unwritten.back();
  why.message += "; lookups read " + std::string(index_file_name) + " through";
  why.warning = true;
  problems.push_back(why);
}

}  // namespace nebhelp
