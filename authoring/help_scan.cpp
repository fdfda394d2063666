#include "authoring/help_scan.h"

#include <sys/stat.h>

#include <algorithm>
#include <optional>

#include "authoring/help_names.h"
#include "lookup/entry.h"
#include "services/text_file.h"
#include "system/files.h"

namespace nebhelp {
namespace {

constexpr int scan_limit = 1 << 14;
constexpr std::size_t piece = line_read_limit - 1;

// The length of a valid UTF-8 sequence of two or more bytes at i, else 0.
std::size_t utf8_sequence(const std::string& s, std::size_t i) {
  const auto c = static_cast<unsigned char>(s[i]);
  const std::size_t n = c >= 0xF0 && c <= 0xF4 ? 4 : c >= 0xE0 ? 3 : c >= 0xC2 && c < 0xE0 ? 2 : 0;
  if (n == 0 || c > 0xF4 || i + n > s.size()) return 0;
  for (std::size_t k = 1; k < n; ++k)
    if ((static_cast<unsigned char>(s[i + k]) & 0xC0) != 0x80) return 0;
  return n;
}

// The offset of the first multi-byte sequence when every byte above 0x7F is
// part of a valid one, else -1.
std::int64_t utf8_start(const std::string& raw) {
  std::int64_t first = -1;
  for (std::size_t i = 0; i < raw.size();) {
    if (static_cast<unsigned char>(raw[i]) < 0x80) {
      ++i;
      continue;
    }
    const std::size_t n = utf8_sequence(raw, i);
    if (n == 0) return -1;
    if (first < 0) first = static_cast<std::int64_t>(i);
    i += n;
  }
  return first;
}

void note(help_text& t, int line, std::string message) {
  t.notes.push_back({t.file, line, std::move(message), false});
}

std::string lines_text(std::size_t n) {
  return count_of(n, "line", "lines");
}

// What the display makes of a title or body line longer than it shows as
// one, or "" for one that fits. Each read takes 79 characters at most, and
// a piece without its line feed is followed by a carriage return alone.
std::string split_line_note(std::size_t length, bool title) {
  if (length <= longest_shown_line) return "";
  const std::string said = std::string(title ? "title" : "line") + " of " + std::to_string(length) +
                           " characters, more than the " + std::to_string(longest_shown_line) +
                           " that nebhelp shows as one " + (title ? "title" : "line") + ": ";
  if (length == piece)
    return said + "its line feed is read as " +
           (title ? "an empty first body line" : "a line of its own, so it counts twice") +
           " toward the 20 lines before \" <More>\"" +
           (title ? "" : ", and the prompt can stay over its first 7 characters");
  if (title)
    return said + "the title shows its first " + std::to_string(piece) + ", and the other " +
           std::to_string(length - piece) +
           " follow as the first body line, with no blank row before it";
  // Every piece is written over the one before, from column 1 of one row.
  const std::size_t reads = length / piece + 1, rest = length % piece;
  std::string shows =
      rest == 0
          ? "characters " + std::to_string(length - piece + 1) + " to " + std::to_string(length)
          : "characters " + std::to_string(length - rest + 1) + " to " + std::to_string(length) +
                " and then " + std::to_string(length - piece + 1) + " to " +
                std::to_string(length - rest);
  return said + "it is read as " + lines_text(reads) + " of at most " + std::to_string(piece) +
         ", each written over the one before, so its row shows " + shows;
}

// A 0x1A that stops the reads of an entry, and what of the entry lies after it.
struct stop {
  int line = 0;
  std::size_t column = 0;     // of the 0x1A, in what text mode gives
  bool in_title = false;      // the 0x1A lies in a header line
  bool rest_of_line = false;  // it begins its line, or more of the line follows it
  std::size_t lines_after = 0;
};

// Walks the lines as they are finished: entries, the long lines, and what a
// 0x1A keeps from being shown.
struct line_scan {
  help_text& out;
  std::optional<stop> stopped;  // until the next header

  void stop_reads(int line, const std::string& so_far) {
    // Nothing before the first entry is shown; a second stop in one entry hides nothing more.
    const bool header = !so_far.empty() && so_far[0] == '#';
    if (stopped || (out.entries.empty() && !header)) return;
    stopped = stop{line, so_far.size() + 1, header, false, 0};
  }

  // Says what a stop hid, if it hid anything, once the entry it lies in is over.
  void end_stop() {
    if (!stopped) return;
    const stop s = *stopped;
    stopped.reset();
    const std::size_t body_lines = s.lines_after + (s.rest_of_line && !s.in_title ? 1 : 0);
    if (body_lines == 0 && !(s.in_title && s.rest_of_line)) return;
    const std::string entry = quoted_name(out.entries.back().title);
    std::string message = "the byte 0x1A in column " + std::to_string(s.column) +
                          " ends the entry " + entry + " for nebhelp: ";
    if (s.in_title)
      message += "it shows its title up to there" +
                 (s.lines_after ? " and none of its " + lines_text(s.lines_after) + " of body"
                                : std::string());
    else
      message += "what follows it in the entry is never shown (" + lines_text(body_lines) +
                 " from this one on)";
    note(out, s.line,
         message +
             "; the entries after it are shown as usual, since each is read from its own "
             "\"#\"; remove it");
  }

  // A whole line as text mode gives it, without its line feed.
  void finish_line(const std::string& content, std::int64_t first, int line) {
    const bool header = !content.empty() && content[0] == '#';
    if (stopped && stopped->line == line) {
      // A line that the 0x1A begins is lost whole, even an empty one.
      stopped->rest_of_line = content.size() >= stopped->column || stopped->column == 1;
      // A 0x1A just before a header's "#" ends the entry before it, exactly where its line ends.
      if (stopped->column == 1 && header && !stopped->in_title) stopped.reset();
    } else if (stopped && !header) {
      ++stopped->lines_after;
    }
    if (header && !(stopped && stopped->line == line)) end_stop();
    if (header) out.entries.push_back({first, line, content.substr(1)});
    if (out.entries.empty() || stopped) return;  // lines never shown
    // A line read takes 79 characters at a time, the header's from after its "#".
    for (std::size_t at = (header ? 1 : 0) + piece; at < content.size(); at += piece)
      if (content[at] == '#') {
        note(out, line,
             "the '#' in column " + std::to_string(at + 1) +
                 " starts a piece of this long line, which ends the entry when shown; break the "
                 "line before it");
        return;
      }
    if (const std::string split = split_line_note(content.size() - (header ? 1 : 0), header);
        !split.empty())
      note(out, line, split);
  }
};

}  // namespace

int line_at(const help_text& text, std::int64_t offset) {
  const auto after = std::upper_bound(text.line_offsets.begin(), text.line_offsets.end(), offset);
  return static_cast<int>(after - text.line_offsets.begin());
}

namespace {

// Reads the file through the text-file service into lines and entries, the
// stored offsets from the reads' positions; raw, the same file read whole,
// says what lies past a 0x1A. False when a read fails or the file's size is
// no longer raw's, as when it changed in between.
bool scan_lines(text_file* file, const std::string& raw, help_text& out) {
  line_scan scan{out, std::nullopt};
  std::vector<char> buffer(scan_limit);
  std::string line;
  std::int64_t first = -1;
  int line_number = 1;
  bool ok = true;
  for (;;) {
    at_end_of_data(file);  // passes the carriage returns before the piece, to its first byte
    const std::int64_t start = read_position(file);
    const line_view got = read_line_in_place(file, buffer.data(), scan_limit);
    if (!got.data) {
      const auto pos = static_cast<std::size_t>(read_position(file));
      ok = at_end_of_file(file);
      if (!ok || pos >= raw.size() || raw.find_first_not_of('\x1A', pos) == std::string::npos)
        break;
      scan.stop_reads(line_number, line);
      // A read from any byte of a run of 0x1A and 0x0D gives nothing: go on
      // past the whole run at once, which keeps a long one linear.
      set_read_position(file, static_cast<std::int32_t>(
                                  std::min(raw.find_first_not_of("\x1A\x0D", pos), raw.size())));
      continue;
    }
    if (first < 0) {
      first = start;
      out.line_offsets.push_back(start);
    }
    line.append(got.data, got.length);
    if (line.back() == '\n') {
      line.pop_back();
      scan.finish_line(line, first, line_number++);
      line.clear();
      first = -1;
    }
  }
  if (!line.empty()) scan.finish_line(line, first, line_number);
  scan.end_stop();
  struct stat st;
  return ok && text_file_status(file, st) && static_cast<std::uint64_t>(st.st_size) == raw.size();
}

// Whether most line ends are a carriage return and a line feed.
bool mostly_crlf(const std::string& raw) {
  std::size_t crlf = 0, lf = 0;
  for (std::size_t i = raw.find('\n'); i != std::string::npos; i = raw.find('\n', i + 1))
    ++(i > 0 && raw[i - 1] == 0x0D ? crlf : lf);
  return crlf > lf;
}

}  // namespace

std::string too_large_to_index(std::uint64_t size) {
  return "too large (" + std::to_string(size) + " bytes, more than the " +
         std::to_string(text_limit) + " that an index number of " +
         std::to_string(number_read_limit - 2) +
         " digits can reach); split it into help sets of that size or less";
}

bool read_help_text(const std::string& name, help_text& out, diagnostics& problems) {
  out = help_text{};
  out.file = name;
  // Said before a read, which would give only the limit.
  if (struct stat st; ::stat(name.c_str(), &st) == 0 && S_ISREG(st.st_mode) &&
                      static_cast<std::uint64_t>(st.st_size) > text_limit) {
    problems.push_back(
        {name, 0, "is " + too_large_to_index(static_cast<std::uint64_t>(st.st_size)), false});
    return false;
  }
  const auto raw = read_whole_file(name, text_limit, problems);
  if (!raw) return false;
  out.size = static_cast<std::int64_t>(raw->size());
  text_file* file = open_text_file(name.c_str());
  const bool scanned = file && scan_lines(file, *raw, out);
  close_text_file(file);
  if (!scanned) {
    problems.push_back({name, 0, "changed while it was read, or could not be read", false});
    return false;
  }
  out.crlf = mostly_crlf(*raw);
  if (const std::int64_t at = utf8_start(*raw); at >= 0)
    note(out, line_at(out, at),
         "this text looks like UTF-8, but nebhelp shows it as code page 437; convert it with "
         "iconv -f UTF-8 -t CP437//TRANSLIT");
  return true;
}

}  // namespace nebhelp
