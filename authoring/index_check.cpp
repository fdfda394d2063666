#include "authoring/index_check.h"

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <limits>
#include <optional>
#include <utility>
#include <vector>

#include "authoring/help_names.h"
#include "authoring/help_scan.h"
#include "authoring/index_build.h"
#include "lookup/index.h"
#include "services/text_file.h"
#include "system/files.h"

namespace nebhelp {
namespace {

// One line read of the index as nebhelp makes it.
struct piece {
  std::string bytes;      // as delivered, line feed included
  std::int64_t line = 0;  // where it starts
  bool starts_line = false;
  bool ends_line = false;  // ends with its line feed, or at the end of the data
};

// The lookup's reads of the index, name and number in turn, through the
// text-file service; lines are counted as they go by.
struct index_reads {
  text_file* file;
  std::int64_t line = 1;   // where the next read starts
  std::size_t column = 0;  // characters of that line before it
  // The line that the last read ended, and its length, if it ended one.
  std::optional<std::pair<std::int64_t, std::size_t>> ended{};
  bool too_large = false;  // it grew past index_limit as it was read

  // The next read, with limit; false when the reads have ended.
  bool next(int limit, piece& p) {
    char buffer[name_read_limit];
    const line_view got = read_line_in_place(file, buffer, limit);
    p.bytes.clear();
    p.line = line;
    p.starts_line = column == 0;
    if (!got.data) return false;
    if (read_position(file) > static_cast<std::int64_t>(index_limit)) {
      too_large = true;
      return false;
    }
    p.bytes.assign(got.data, got.length);
    p.ends_line = p.bytes.back() == '\n' || at_end_of_data(file);
    ended.reset();
    if (p.bytes.back() != '\n') {
      column += p.bytes.size();
      return true;
    }
    ended = {line++, column + p.bytes.size() - 1};
    column = 0;
    return true;
  }
};

// Whether anything but 0x1A follows the 0x1A that ended the reads, in the
// file of that many bytes.
bool more_after_stop(text_file* file, std::int64_t size) {
  for (std::int64_t at = read_position(file); at < size; ++at) {  // at a 0x1A
    set_read_position(file, static_cast<std::int32_t>(at + 1));
    // A carriage return passed is something, though no read delivers it.
    if (!at_end_of_data(file) || read_position(file) != at + 1) return true;
  }
  return false;
}

std::string without_line_feed(const std::string& s) {
  return !s.empty() && s.back() == '\n' ? s.substr(0, s.size() - 1) : s;
}

// What of a name read nebhelp compares with the topic; none when it never
// matches.
std::optional<std::string> compared_name(const std::string& bytes) {
  const auto length = compared_length(bytes.data(), bytes.size());
  return length ? std::optional(bytes.substr(0, *length)) : std::nullopt;
}

bool printable(const std::string& s) {
  return std::all_of(s.begin(), s.end(), [](char c) {
    return static_cast<unsigned char>(c) >= 0x20 && static_cast<unsigned char>(c) <= 0x7E;
  });
}

constexpr std::size_t none = std::string::npos;  // no such entry or record

std::int64_t record_start(std::int64_t line) {
  return line % 2 == 1 ? line : line - 1;
}

// A line longer than its read takes, with the records it damages: those
// from its own up to the next long line's that are not read as meant.
struct long_line {
  std::int64_t line = 0;
  std::size_t length = 0;
  std::int64_t count = 0, first = 0, last = 0;  // the records damaged, and the lines they span
};

struct long_lines {
  std::vector<long_line> found;  // in the order of the lines
  std::size_t open = 0;          // the one whose records are being counted
  std::int64_t next = 1;         // the first record's line not yet known to be read as meant or not

  // The records from next up to before the line `until` are not read as
  // meant; they damage the long lines before them. Every long line before
  // `until` is known.
  void not_read_right(std::int64_t until, std::int64_t total) {
    if (found.empty()) {
      next = std::max(next, until);
      return;
    }
    next = std::max(next, std::min(until, record_start(found[0].line)));
    while (next < until) {
      while (open + 1 < found.size() && record_start(found[open + 1].line) <= next)
        ++open;
      const std::int64_t end =
          open + 1 < found.size() ? std::min(until, record_start(found[open + 1].line)) : until;
      const std::int64_t last = next + 2 * ((end - next - 1) / 2);
      long_line& l = found[open];
      if (!l.first) l.first = next;
      l.last = std::min(last + 1, total);
      l.count += (last - next) / 2 + 1;
      next = last + 2;
    }
  }

  // The record whose name is on that line is read as meant.
  void read_right(std::int64_t line) {
    not_read_right(line, std::numeric_limits<std::int64_t>::max());
    next = line + 2;
  }
};

// What was said of a long line, once its records are counted.
std::string long_line_fault(const long_line& l) {
  const bool name_line = l.line % 2 == 1;
  std::string message = std::string(name_line ? "name line" : "number line") + " of " +
                        std::to_string(l.length) + " characters, more than the " +
                        std::to_string(name_line ? longest_name_line : number_digits) +
                        " that one read takes: the rest of it is read as the next line";
  if (!name_line && l.length == static_cast<std::size_t>(number_digits) + 1)
    message += ", and its line feed as an empty name, which matches every topic";
  if (l.count)
    message += "; it damages " + count_of(static_cast<std::size_t>(l.count), "record", "records") +
               ", on lines " + std::to_string(l.first) + " to " + std::to_string(l.last);
  return message;
}

// The earliest record of each name that can match, as the hide check names it.
struct first_name {
  std::string written;
  std::int64_t line;
  std::string compared;  // what the match rule compares of it
};

struct checker {
  const help_text& text;
  const std::string& index_name;
  diagnostics record_faults{};  // in the order of the records
  std::vector<bool> pointed{};  // by entry
  long_lines long_at{};
  std::size_t records = 0;
  std::int64_t empty_line = 0;                    // of the first name that is empty to nebhelp
  std::size_t empty_fault = 0, empty_record = 0;  // its fault, and its record
  name_prefixes usable{};                         // names of the records that can match
  std::vector<first_name> firsts{};               // by their places in usable

  void report(std::int64_t line, std::string message) {
    record_faults.push_back({index_name, static_cast<int>(line), std::move(message), false});
  }

  // A record is read as meant when its name read is the whole of an odd
  // line and its number read the whole of the line after it.
  static bool aligned(const piece& name, const piece& number) {
    return name.starts_line && name.ends_line && name.line % 2 == 1 && number.starts_line &&
           number.ends_line && number.line == name.line + 1;
  }

  void check_record(const piece& name, const piece& number) {
    const std::size_t r = records++;
    if (!aligned(name, number)) return;
    long_at.read_right(name.line);
    const std::int64_t value = index_number(number.bytes.c_str());
    const std::size_t entry = entry_at(value);
    if (entry != none) pointed[entry] = true;
    if (!check_name(r, name)) return;
    const std::size_t before = usable.first.size();
    add_name(usable, *compared_name(name.bytes), firsts.size());
    if (usable.first.size() > before)
      firsts.push_back({without_line_feed(name.bytes), name.line, *compared_name(name.bytes)});
    if (entry == none) check_number(number, value);
  }

  // Reports what keeps the name of record r from ever matching, or the
  // record before it that hides it; true when the name can match.
  bool check_name(std::size_t r, const piece& name_piece) {
    const std::string written = without_line_feed(name_piece.bytes);
    const std::optional<std::string> compared = compared_name(name_piece.bytes);
    const std::int64_t line = name_piece.line;
    if (!compared) {
      report(line,
             "name " + quoted_name(written) + " begins with a zero byte, so it never matches");
      return false;
    }
    const std::string& name = *compared;
    if (name.empty()) {
      if (!empty_line) {
        // How many records it keeps from being reached is told at the end.
        empty_fault = record_faults.size();
        empty_record = r;
        report(line, written.empty() ? std::string("empty name line")
                                     : "name " + quoted_name(written) +
                                           " is empty to nebhelp, which compares a name up to one "
                                           "character before its zero byte");
        empty_line = line;
      }
      return false;
    }
    if (!printable(name)) {
      report(line, "name " + quoted_name(written) +
                       " holds a byte that no topic can hold, so it never "
                       "matches");
      return false;
    }
    if (empty_line) return true;
    const std::size_t hider = earliest_prefix(usable, name);
    // A name that differs from an earlier one of its length only in case is
    // reached by the whole-word rule, which takes the topic's own case.
    if (hider != none && firsts[hider].compared != name && same_name(firsts[hider].compared, name))
      return true;
    if (hider != none) {
      const first_name& h = firsts[hider];
      report(line, "record " + quoted_name(written) + " is never reached: the name " +
                       quoted_name(h.written) + " on line " + std::to_string(h.line) +
                       " comes first and begins it");
    }
    return true;
  }

  // The entry whose "#" lies at the offset, or none; the entries come in the
  // order of the text.
  std::size_t entry_at(std::int64_t offset) const {
    const auto at =
        std::lower_bound(text.entries.begin(), text.entries.end(), offset,
                         [](const help_entry& e, std::int64_t value) { return e.offset < value; });
    return at != text.entries.end() && at->offset == offset
               ? static_cast<std::size_t>(at - text.entries.begin())
               : none;
  }

  // Says where a number that gives no entry leads instead.
  void check_number(const piece& p, std::int64_t number) {
    std::string message = "number " + quoted_name(without_line_feed(p.bytes)) + " ";
    if (number + 1 <= 0) {
      message += "gives no entry position, so nebhelp shows \"Not found\"";
    } else if (number >= text.size) {
      message += "lies past the end of " + text.file + " (" +
                 count_of(static_cast<std::size_t>(text.size), "byte", "bytes") + ")";
    } else {
      const int line = line_at(text, number);
      message += "does not land on the \"#\" that begins an entry: byte " + std::to_string(number) +
                 " lies in line " + std::to_string(line) + " of " + text.file;
      // The entries come in the order of their lines.
      const auto same_line =
          std::lower_bound(text.entries.begin(), text.entries.end(), line,
                           [](const help_entry& e, int at) { return e.line < at; });
      if (same_line != text.entries.end() && same_line->line == line)
        message += ", whose entry starts at byte " + std::to_string(same_line->offset);
    }
    report(p.line, message);
  }

  // Replays the lookup's reads of the whole index and checks each record as
  // it comes; false when a read fails or the file grows too large. Adds where a 0x1A
  // with more after it stops the data, the long lines, the records' faults,
  // a last name without its number and the entries no record points to.
  bool check(text_file* file, std::int64_t size, diagnostics& faults) {
    pointed.assign(text.entries.size(), false);
    index_reads reads{file};
    piece name, number;
    bool unpaired = false;
    while (reads.next(name_read_limit, name)) {
      end_line(reads);
      unpaired = true;
      if (!reads.next(number_read_limit, number)) break;
      end_line(reads);
      unpaired = false;
      check_record(name, number);
    }
    if (reads.too_large || !at_end_of_file(file)) return false;
    const std::int64_t total = reads.line - 1 + (reads.column > 0 ? 1 : 0);
    if (reads.column > 0) add_if_long(reads.line, reads.column);
    long_at.not_read_right(total + 1, total);
    if (empty_line) {
      const std::size_t after = records - empty_record - 1;
      record_faults[empty_fault].message += ": it matches every topic, so " +
                                            count_of(after, "record", "records") + " after it " +
                                            (after == 1 ? "is" : "are") + " never reached";
    }
    if (more_after_stop(file, size))
      faults.push_back({index_name, static_cast<int>(reads.line),
                        "the byte 0x1A ends the index here: the records after it are never read",
                        false});
    for (const long_line& l : long_at.found)
      faults.push_back({index_name, static_cast<int>(l.line), long_line_fault(l), false});
    faults.insert(faults.end(), record_faults.begin(), record_faults.end());
    if (unpaired)
      faults.push_back({index_name, static_cast<int>(name.line),
                        "name " + quoted_name(without_line_feed(name.bytes)) +
                            " has no number line after it, so it never matches",
                        false});
    for (std::size_t e = 0; e < text.entries.size(); ++e)
      if (!pointed[e])
        faults.push_back({text.file, text.entries[e].line,
                          "no record of " + index_name + " points to the entry " +
                              quoted_name(text.entries[e].title),
                          false});
    return true;
  }

  // The line that the last read ended, if it ended one.
  void end_line(const index_reads& reads) {
    if (reads.ended) add_if_long(reads.ended->first, reads.ended->second);
  }

  void add_if_long(std::int64_t line, std::size_t length) {
    if (length > static_cast<std::size_t>(line % 2 == 1 ? longest_name_line : number_digits))
      long_at.found.push_back({line, length});
  }
};

// Newer by more than the moment that a checkout or copy takes between two
// files written together, which may put the text a little after its index.
bool newer(const struct stat& a, const struct stat& b) {
  constexpr std::int64_t slack = 2'000'000'000;  // nanoseconds
  auto nanoseconds = [](const struct stat& s) {
    return static_cast<std::int64_t>(s.st_mtim.tv_sec) * 1'000'000'000 + s.st_mtim.tv_nsec;
  };
  return nanoseconds(a) > nanoseconds(b) + slack;
}

// The titles that wrap past the row the banner begins.
void check_titles(const help_text& text, diagnostics& faults) {
  for (const help_entry& e : text.entries)
    if (e.title.size() > longest_unwrapped_title)
      faults.push_back({text.file, e.line,
                        "title of " + std::to_string(e.title.size()) +
                            " characters, more than the " +
                            std::to_string(longest_unwrapped_title) +
                            " that fit beside the banner \"NEBHELP \": it wraps onto the next row",
                        true});
}

}  // namespace

bool check_index(const std::string& text_name, const std::string& index_name, diagnostics& faults) {
  help_text text;
  if (!read_help_text(text_name, text, faults)) return false;
  std::uint64_t size = 0;
  const int fd = open_regular_file(index_name, index_limit, faults, &size);
  if (fd < 0) return false;
  ::close(fd);  // opened to say why it cannot be read, or that it is too large
  text_file* file = open_text_file(index_name.c_str());
  diagnostics index_faults;
  checker c{text, index_name};
  const bool checked = file && c.check(file, static_cast<std::int64_t>(size), index_faults);
  close_text_file(file);
  if (!checked) {
    faults.push_back({index_name, 0, "changed while it was read, or could not be read", false});
    return false;
  }
  struct stat text_stat, index_stat;
  if (::stat(text_name.c_str(), &text_stat) == 0 && ::stat(index_name.c_str(), &index_stat) == 0 &&
      newer(text_stat, index_stat))
    faults.push_back({index_name, 0,
                      "older than " + text_name + "; run nebhelp-index to build it again", false});
  faults.insert(faults.end(), text.notes.begin(), text.notes.end());
  check_titles(text, faults);
  faults.insert(faults.end(), index_faults.begin(), index_faults.end());
  return true;
}

}  // namespace nebhelp
