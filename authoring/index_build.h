// Builds "NEBHELP.IDX" from a help text: one record for each name of each
// entry, ordered so that no name hides another, and written so that an error
// never leaves a half-written index.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "authoring/help_scan.h"
#include "lookup/index.h"
#include "lookup/topic.h"
#include "system/diagnostic.h"

namespace nebhelp {

// The room that the lookup's reads leave: the longest topic, a caller's
// line's (a screen's holds 30 of it), and a name or number line before its
// line feed.
inline constexpr int longest_name = line_topic_limit;
static_assert(longest_name == name_read_limit - 2, "a name takes its whole line");
inline constexpr int longest_name_line = name_read_limit - 2;
inline constexpr int number_digits = number_read_limit - 2;

struct index_record {
  std::string name;
  std::int64_t number = 0;  // offset of the entry's "#"
  int line = 0;             // of the entry's header in the text
};

struct index_build {
  std::vector<index_record> records;  // in the order they are written
  diagnostics warnings;               // names skipped, and the text's notes
  diagnostics errors;                 // any of these means no index is written
};

// The names of the entry of that number (from 0, in the order of the text),
// for a help set whose names do not follow its titles.
using entry_names_of = std::function<std::vector<std::string>(std::size_t entry)>;

// Longest names first, and within one length the order of the text, so a
// name that begins a longer one comes after it. The names of an entry are
// those of its title by the name rule, or else what names_of gives.
index_build build_index(const help_text& text, const entry_names_of& names_of = nullptr);

enum class line_end { as_text, lf, crlf };

// The index file's bytes.
std::string format_index(const std::vector<index_record>& records, bool crlf);

// Builds and writes the index for the help text `text_name` to
// `index_name`, adding the build's warnings and errors. False when the text
// cannot be read or has errors (the old index is kept), or the index cannot
// be written.
bool write_index(const std::string& text_name, const std::string& index_name, line_end ends,
                 index_build& built, diagnostics& problems);

// Writes the sorted index of NEBHELP.IDX in the directory ("" for the
// current one) beside it, which lookups read in its place while the index
// stays as it is now. One that cannot be written is a warning: the lookups
// then read the index.
void write_sorted_index(diagnostics& problems, const std::string& directory = "");

// Adds the build's warnings and errors to problems; true when there is no error.
bool add_build_diagnostics(const index_build& built, diagnostics& problems);

}  // namespace nebhelp
