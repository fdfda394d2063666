// A help text read as nebhelp reads it, through the text-file service, with
// the byte offset as stored of each entry's "#" and what would mislead a reader.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "lookup/entry.h"
#include "system/diagnostic.h"

namespace nebhelp {

// The largest help file the tools read: the text-file service positions
// reads with 32-bit offsets.
inline constexpr std::size_t help_file_limit = 0x7FFF'FFFF;

// The longest title or body line that nebhelp shows as one line: a read takes
// at most 79 bytes, and a line needs one of them for its line feed.
inline constexpr std::size_t longest_shown_line = line_read_limit - 2;

struct help_entry {
  std::int64_t offset = 0;  // of its "#", carriage returns counted
  int line = 0;
  std::string title;  // the header line after "#", as text mode gives it, no line end
};

struct help_text {
  std::string file;  // as named in messages
  std::int64_t size = 0;
  std::vector<help_entry> entries;
  std::vector<std::int64_t> line_offsets;  // where each line begins, as stored
  bool crlf = false;  // most of its line ends are a carriage return and a line feed
  // Places where nebhelp would show something else than the author wrote: a
  // 0x1A that cuts an entry short, text that looks like UTF-8, a line too
  // long for one read, a "#" that starts a piece of such a line and so ends
  // the entry.
  diagnostics notes;
};

// Reads the file by name; false, with why, when it is not a regular file of
// at most help_file_limit bytes or cannot be read.
bool read_help_text(const std::string& name, help_text& out, diagnostics& problems);

// The line (from 1) that holds the byte at offset, which lies inside the file.
int line_at(const help_text& text, std::int64_t offset);

}  // namespace nebhelp
