#include "man/man_record.h"

#include <charconv>
#include <cstdint>
#include <cstdio>
#include <utility>

namespace nebhelp {
namespace {

// The first records, of sets made before, knew no claims, and are read
// still: their pages claim only their own names as files.
constexpr std::string_view format_mark = "nebhelp-man pages 2";
constexpr std::string_view first_format_mark = "nebhelp-man pages 1";

// Parts a name from the section of its file within a name's field.
constexpr char claim_mark = '\x1F';

// A mark of the help text that the record goes with: its size and its
// 64-bit FNV-1a hash, in hexadecimal.
std::string text_mark(std::string_view text) {
  std::uint64_t hash = 0xcbf29ce484222325;
  for (const char c : text)
    hash = (hash ^ static_cast<unsigned char>(c)) * 0x100000001b3;
  // Room for the longest mark: two blanks, 20 digits of a 64-bit size, 16 of the hash and the
  // final null make 39.
  char out[40];
  std::snprintf(out, sizeof out, " %zu %016llx", text.size(),
                static_cast<unsigned long long>(hash));
  return out;
}

// Keeps empty pieces, so n separators give n + 1 pieces. The views point into the caller's text.
std::vector<std::string_view> split(std::string_view line, char at) {
  std::vector<std::string_view> out;
  for (;;) {
    const std::size_t end = line.find(at);
    out.push_back(line.substr(0, end));
    if (end == std::string_view::npos) return out;
    line.remove_prefix(end + 1);
  }
}

// A page as it may stand in a field: no tab, line feed or claim mark,
// which part them.
std::string field(std::string_view text) {
  std::string out(text);
  for (char& c : out)
    if (c == '\t' || c == '\n' || c == claim_mark) c = '?';
  return out;
}

// The name and section of a page such as "printf(3)".
std::pair<std::string_view, std::string_view> page_parts(std::string_view page) {
  const std::size_t open = page.rfind('(');
  if (open == std::string_view::npos || !page.ends_with(')')) return {page, ""};
  return {page.substr(0, open), page.substr(open + 1, page.size() - open - 2)};
}

}  // namespace

std::string format_man_record(const std::vector<recorded_entry>& entries, std::string_view text) {
  std::string out = std::string(format_mark) + text_mark(text) + "\n";
  for (const recorded_entry& e : entries) {
    const std::string flags = std::string(e.own_name ? "o" : "") + (e.option ? "x" : "");
    out += field(e.page) + "\t" + (flags.empty() ? "-" : flags) + "\t" + std::to_string(e.listed) +
           "\t" + field(e.root);
    for (std::size_t i = 0; i < e.names.size(); ++i) {
      out += "\t" + field(e.names[i]);
      if (i < e.file_sections.size() && !e.file_sections[i].empty())
        out += claim_mark + field(e.file_sections[i]);
    }
    out += "\n";
  }
  return out;
}

bool parse_man_record(std::string_view record, std::string_view text, std::size_t entries_in_text,
                      std::vector<recorded_entry>& entries, std::string& why) {
  std::vector<std::string_view> lines = split(record, '\n');
  if (!lines.empty() && lines.back().empty()) lines.pop_back();
  const std::string mark = text_mark(text);
  const bool first_format = !lines.empty() && lines[0] == std::string(first_format_mark) + mark;
  if (lines.empty() || (!first_format && lines[0] != std::string(format_mark) + mark)) {
    why = "was written with another help text";
    return false;
  }
  const std::size_t first_name = first_format ? 3 : 4;
  entries.clear();
  for (std::size_t i = 1; i < lines.size(); ++i) {
    const std::vector<std::string_view> fields = split(lines[i], '\t');
    recorded_entry e;
    const std::string_view count = fields.size() >= 3 ? fields[2] : "";
    const auto [end, failed] = std::from_chars(count.data(), count.data() + count.size(), e.listed);
    if (fields.size() < first_name || fields[0].empty() || failed != std::errc() ||
        end != count.data() + count.size()) {
      why = "line " + std::to_string(i + 1) + " is damaged";
      return false;
    }
    e.page = fields[0];
    e.own_name = fields[1].find('o') != std::string_view::npos;
    e.option = fields[1].find('x') != std::string_view::npos;
    if (!first_format) e.root = fields[3];
    const auto [own, section] = page_parts(e.page);
    for (std::size_t f = first_name; f < fields.size(); ++f) {
      const std::size_t at = fields[f].find(claim_mark);
      e.names.emplace_back(fields[f].substr(0, at));
      if (e.option) continue;
      if (at != std::string_view::npos)
        e.file_sections.emplace_back(fields[f].substr(at + 1));
      else
        e.file_sections.emplace_back(first_format && e.names.back() == own ? section : "");
    }
    entries.push_back(std::move(e));
  }
  if (entries.size() != entries_in_text) {
    why = "lists " + std::to_string(entries.size()) + " entries for a help text of " +
          std::to_string(entries_in_text);
    return false;
  }
  return true;
}

}  // namespace nebhelp
