#include "authoring/help_scan.h"

#include <algorithm>
#include <cstring>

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

// A whole line as text mode gives it, without its line feed.
void finish_line(help_text& t, const std::string& content, std::int64_t first, int line) {
  const bool header = !content.empty() && content[0] == '#';
  if (header) t.entries.push_back({first, line, content.substr(1)});
  if (t.entries.empty()) return;
  // A line read takes 79 characters at a time, the header's from after its "#".
  for (std::size_t at = (header ? 1 : 0) + piece; at < content.size(); at += piece)
    if (content[at] == '#')
      note(t, line,
           "the '#' in column " + std::to_string(at + 1) +
               " starts a piece of this long line, which ends the entry when shown; break the "
               "line before it");
}

}  // namespace

int line_at(const help_text& text, std::int64_t offset) {
  const auto after = std::upper_bound(text.line_offsets.begin(), text.line_offsets.end(), offset);
  return static_cast<int>(after - text.line_offsets.begin());
}

namespace {

// The next piece that text mode delivers from raw at pos (every 0x0D
// dropped, up to a line feed, a 0x1A or scan_limit - 1 bytes), and where its
// first byte is stored; pos moves past what it took.
std::string next_piece(const std::string& raw, std::size_t& pos, std::int64_t& start) {
  std::string expected;
  start = -1;
  while (pos < raw.size() && expected.size() < static_cast<std::size_t>(scan_limit - 1)) {
    const char c = raw[pos];
    if (c == 0x1A) break;
    ++pos;
    if (c == 0x0D) continue;
    if (start < 0) start = static_cast<std::int64_t>(pos - 1);
    expected += c;
    if (c == '\n') break;
  }
  return expected;
}

// Reads the file through the text-file service, with the raw bytes walked
// alongside for the stored offsets, into lines and entries; false when the
// two disagree, as when the file changed in between.
bool scan_lines(text_file* file, const std::string& raw, help_text& out) {
  std::vector<char> buffer(scan_limit);
  std::size_t pos = 0;
  std::string line;
  std::int64_t first = -1;
  int line_number = 1;
  bool ok = true;
  for (;;) {
    const char* got = read_line(file, buffer.data(), scan_limit);
    std::int64_t start;
    const std::string expected = next_piece(raw, pos, start);
    if (!got) {
      ok = expected.empty();
      if (!ok || pos == raw.size() || raw.find_first_not_of('\x1A', pos) == std::string::npos)
        break;
      note(out, line_number,
           "the byte 0x1A ends the text for nebhelp here, but more follows; remove it");
      set_read_position(file, static_cast<std::int32_t>(++pos));
      continue;
    }
    if (expected.empty() || std::memcmp(got, expected.data(), expected.size()) != 0) {
      ok = false;
      break;
    }
    if (first < 0) {
      first = start;
      out.line_offsets.push_back(start);
    }
    line += expected;
    if (line.back() == '\n') {
      line.pop_back();
      finish_line(out, line, first, line_number++);
      line.clear();
      first = -1;
    }
  }
  if (!line.empty()) finish_line(out, line, first, line_number);
  return ok;
}

// Whether most line ends are a carriage return and a line feed.
bool mostly_crlf(const std::string& raw) {
  std::size_t crlf = 0, lf = 0;
  for (std::size_t i = raw.find('\n'); i != std::string::npos; i = raw.find('\n', i + 1))
    ++(i > 0 && raw[i - 1] == 0x0D ? crlf : lf);
  return crlf > lf;
}

}  // namespace

bool read_help_text(const std::string& name, help_text& out, diagnostics& problems) {
  out = help_text{};
  out.file = name;
  const auto raw = read_whole_file(name, help_file_limit, problems);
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
