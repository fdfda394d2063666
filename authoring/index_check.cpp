#include "authoring/index_check.h"

#include <sys/stat.h>

#include <algorithm>
#include <cstring>
#include <optional>
#include <set>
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
  std::string bytes;  // as delivered, line feed included
  int line = 0;       // where it starts
  bool starts_line = false;
  bool ends_line = false;  // ends with its line feed, or at the end of the data
};

struct index_reads {
  std::vector<piece> pieces;         // name, number, name, number...
  std::vector<std::size_t> lengths;  // each line's characters before its line feed
  int stop_line = 0;                 // a 0x1A with more after it
};

// What text mode delivers of the raw bytes: every 0x0D dropped, up to the
// first 0x1A; stop_line is where a 0x1A with more after it lies.
std::string text_mode_data(const std::string& raw, int& stop_line) {
  std::string data;
  for (std::size_t i = 0; i < raw.size(); ++i) {
    if (raw[i] == 0x1A) {
      if (raw.find_first_not_of('\x1A', i) != std::string::npos)
        stop_line = static_cast<int>(std::count(data.begin(), data.end(), '\n')) + 1;
      break;
    }
    if (raw[i] != 0x0D) data += raw[i];
  }
  return data;
}

std::vector<std::size_t> line_lengths(const std::string& data) {
  std::vector<std::size_t> lengths;
  std::size_t column = 0;
  for (const char c : data)
    if (c == '\n') {
      lengths.push_back(column);
      column = 0;
    } else {
      ++column;
    }
  if (column > 0) lengths.push_back(column);
  return lengths;
}

// Replays the alternating reads of the lookup through the text-file service,
// and works out where each piece lies in data; false when they disagree.
bool replay_reads(text_file* file, const std::string& data, std::vector<piece>& pieces) {
  char buffer[name_read_limit];
  std::size_t at = 0;
  int line = 1;
  for (int limit = name_read_limit;;
       limit = limit == name_read_limit ? number_read_limit : name_read_limit) {
    const char* got = read_line(file, buffer, limit);
    std::size_t n = 0;
    while (at + n < data.size() && n < static_cast<std::size_t>(limit - 1))
      if (data[at + n++] == '\n') break;
    if (!got) return n == 0;
    if (n == 0 || std::memcmp(got, data.data() + at, n) != 0) return false;
    piece p{data.substr(at, n), line, at == 0 || data[at - 1] == '\n', false};
    at += n;
    p.ends_line = p.bytes.back() == '\n' || at == data.size();
    if (p.bytes.back() == '\n') ++line;
    pieces.push_back(std::move(p));
  }
}

bool read_index(const std::string& name, index_reads& out, diagnostics& problems) {
  const auto raw = read_whole_file(name, help_file_limit, problems);
  if (!raw) return false;
  const std::string data = text_mode_data(*raw, out.stop_line);
  out.lengths = line_lengths(data);
  text_file* file = open_text_file(name.c_str());
  const bool replayed = file && replay_reads(file, data, out.pieces);
  close_text_file(file);
  if (!replayed)
    problems.push_back({name, 0, "changed while it was read, or could not be read", false});
  return replayed;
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

struct checker {
  const help_text& text;
  const index_reads& reads;
  const std::string& index_name;
  diagnostics& faults;

  void report(const std::string& file, int line, std::string message) {
    faults.push_back({file, line, std::move(message), false});
  }

  // A record is read as meant when its name read is the whole of an odd
  // line and its number read the whole of the line after it.
  bool aligned(std::size_t record) const {
    const std::size_t k = 2 * record;
    if (k + 1 >= reads.pieces.size()) return false;
    const piece& name = reads.pieces[k];
    const piece& number = reads.pieces[k + 1];
    return name.starts_line && name.ends_line && name.line % 2 == 1 && number.starts_line &&
           number.ends_line && number.line == name.line + 1;
  }

  // The long lines, with the records whose reads they move.
  void check_long_lines() {
    std::vector<int> long_at;
    for (std::size_t i = 0; i < reads.lengths.size(); ++i) {
      const bool name_line = i % 2 == 0;
      if (reads.lengths[i] >
          static_cast<std::size_t>(name_line ? longest_name_line : number_digits))
        long_at.push_back(static_cast<int>(i) + 1);
    }
    if (long_at.empty()) return;
    std::set<int> read_right;  // name lines of records read as meant
    for (std::size_t r = 0; 2 * r + 1 < reads.pieces.size(); ++r)
      if (aligned(r)) read_right.insert(reads.pieces[2 * r].line);
    // A long line damages the records from its own up to the next long one.
    const int total = static_cast<int>(reads.lengths.size());
    auto record_start = [](int line) { return line % 2 == 1 ? line : line - 1; };
    for (std::size_t k = 0; k < long_at.size(); ++k) {
      const int line = long_at[k];
      const int until = k + 1 < long_at.size() ? record_start(long_at[k + 1]) : total + 1;
      const std::size_t length = reads.lengths[static_cast<std::size_t>(line) - 1];
      const bool name_line = line % 2 == 1;
      std::string message = std::string(name_line ? "name line" : "number line") + " of " +
                            std::to_string(length) + " characters, more than the " +
                            std::to_string(name_line ? longest_name_line : number_digits) +
                            " that one read takes: the rest of it is read as the next line";
      if (!name_line && length == static_cast<std::size_t>(number_digits) + 1)
        message += ", and its line feed as an empty name, which matches every topic";
      int first = 0, last = 0, count = 0;
      for (int at = record_start(line); at < until; at += 2)
        if (!read_right.count(at)) {
          if (!first) first = at;
          last = std::min(at + 1, total);
          ++count;
        }
      if (count)
        message += "; it damages " +
                   count_of(static_cast<std::size_t>(count), "record", "records") + ", on lines " +
                   std::to_string(first) + " to " + std::to_string(last);
      report(index_name, line, message);
    }
  }

  void check_records() {
    std::vector<bool> pointed(text.entries.size());  // by entry
    int empty_line = 0;
    name_prefixes usable;  // names of the records that can match, by record
    for (std::size_t r = 0; r < reads.pieces.size() / 2; ++r) {
      if (!aligned(r)) continue;
      const std::int64_t number = index_number(reads.pieces[2 * r + 1].bytes.c_str());
      const std::size_t entry = entry_at(number);
      if (entry != none) pointed[entry] = true;
      if (check_name(r, empty_line, usable)) {
        add_name(usable, *compared_name(reads.pieces[2 * r].bytes), r);
        if (entry == none) check_number(reads.pieces[2 * r + 1], number);
      }
    }
    check_unpaired_name();
    for (std::size_t e = 0; e < text.entries.size(); ++e)
      if (!pointed[e])
        report(text.file, text.entries[e].line,
               "no record of " + index_name + " points to the entry " +
                   quoted_name(text.entries[e].title));
  }

  // Reports what keeps the name of record r from ever matching, or the
  // record before it that hides it; true when the name can match.
  bool check_name(std::size_t r, int& empty_line, const name_prefixes& usable) {
    const piece& name_piece = reads.pieces[2 * r];
    const std::string written = without_line_feed(name_piece.bytes);
    const std::optional<std::string> compared = compared_name(name_piece.bytes);
    const int line = name_piece.line;
    if (!compared) {
      report(index_name, line,
             "name " + quoted_name(written) + " begins with a zero byte, so it never matches");
      return false;
    }
    const std::string& name = *compared;
    if (name.empty()) {
      const std::size_t after = reads.pieces.size() / 2 - r - 1;
      if (!empty_line)
        report(index_name, line,
               (written.empty() ? std::string("empty name line")
                                : "name " + quoted_name(written) +
                                      " is empty to nebhelp, which compares a name up to one "
                                      "character before its zero byte") +
                   ": it matches every topic, so " + count_of(after, "record", "records") +
                   " after it " + (after == 1 ? "is" : "are") + " never reached");
      empty_line = line;
      return false;
    }
    if (name.size() > static_cast<std::size_t>(longest_name)) {
      report(index_name, line, too_long_to_match(name));
      return false;
    }
    if (!printable(name)) {
      report(index_name, line,
             "name " + quoted_name(written) +
                 " holds a byte that no topic can hold, so it never "
                 "matches");
      return false;
    }
    if (empty_line) return true;
    const std::size_t hider = earliest_prefix(usable, name);
    if (hider != none) {
      const piece& h = reads.pieces[2 * hider];
      report(index_name, line,
             "record " + quoted_name(written) + " is never reached: the name " +
                 quoted_name(without_line_feed(h.bytes)) + " on line " + std::to_string(h.line) +
                 " comes first and begins it");
    }
    return true;
  }

  // A last name line with no number line after it.
  void check_unpaired_name() {
    if (reads.pieces.size() % 2 == 0) return;
    const piece& last = reads.pieces.back();
    report(index_name, last.line,
           "name " + quoted_name(without_line_feed(last.bytes)) +
               " has no number line after it, so it never matches");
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
    report(index_name, p.line, message);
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

}  // namespace

bool check_index(const std::string& text_name, const std::string& index_name, diagnostics& faults) {
  help_text text;
  index_reads reads;
  if (!read_help_text(text_name, text, faults) || !read_index(index_name, reads, faults))
    return false;
  checker c{text, reads, index_name, faults};
  struct stat text_stat, index_stat;
  if (::stat(text_name.c_str(), &text_stat) == 0 && ::stat(index_name.c_str(), &index_stat) == 0 &&
      newer(text_stat, index_stat))
    c.report(index_name, 0, "older than " + text_name + "; run nebhelp-index to build it again");
  for (const diagnostic& d : text.notes)
    c.report(d.file, d.line, d.message);
  if (reads.stop_line)
    c.report(index_name, reads.stop_line,
             "the byte 0x1A ends the index here: the records after it are never read");
  c.check_long_lines();
  c.check_records();
  return true;
}

}  // namespace nebhelp
