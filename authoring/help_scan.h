// A help text read as nebhelp reads it, through the text-file service, with
// the byte offset as stored of each entry's "#" and what would mislead a reader.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "lookup/entry.h"
#include "lookup/index.h"
#include "system/diagnostic.h"

namespace nebhelp {

// The largest help text: an index number has at most 8 digits (a number
// read less its line feed), so it addresses the first 100,000,000 bytes.
inline constexpr std::size_t text_limit = [] {
  std::size_t n = 1;
  for (int digit = 0; digit < number_read_limit - 2; ++digit)
    n *= 10;
  return n;
}();

// The largest index the checker reads.
inline constexpr std::size_t index_limit = 0x7FFF'FFFF;

// The longest title or body line that nebhelp shows as one line: a read takes
// at most 79 bytes, and a line needs one of them for its line feed.
inline constexpr std::size_t longest_shown_line = line_read_limit - 2;

// The longest title that stays on its row: the run writes it after the
// banner "NEBHELP ", which takes 8 of the 80 columns.
inline constexpr std::size_t longest_unwrapped_title = 80 - 8;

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
// at most text_limit bytes or cannot be read.
bool read_help_text(const std::string& name, help_text& out, diagnostics& problems);

// Why a text of that many bytes, more than text_limit, cannot be indexed:
// "too large (...)", to follow "is" or "would be".
std::string too_large_to_index(std::uint64_t size);

// The line (from 1) that holds the byte at offset, which lies inside the file.
int line_at(const help_text& text, std::int64_t offset);

}  // namespace nebhelp
