#include "authoring/entry_lines.h"

#include <algorithm>
#include <cstdint>

#include "authoring/line_text.h"
#include "system/clock.h"

namespace nebhelp {
namespace {

constexpr std::size_t row = longest_shown_line;
// Past this, a wrapped piece starts at the left edge: a deeper indent would
// leave too little of the row.
constexpr std::size_t deepest_indent = 40;

std::string expanded(std::string_view line, std::size_t& dropped) {
  std::string text;
  for (const char c : line) {
    const auto b = static_cast<unsigned char>(c);
    if (c == '\t')
      text.append(entry_tab_width - text.size() % entry_tab_width, ' ');
    else if (b < 0x20 || b == 0x7F)
      ++dropped;
    else
      text += c;
  }
  while (!text.empty() && text.back() == ' ')
    text.pop_back();
  return text;
}

std::size_t blanks_from(std::string_view text, std::size_t at) {
  const std::size_t end = text.find_first_not_of(' ', at);
  return (end == std::string_view::npos ? text.size() : end) - at;
}

}  // namespace

std::vector<std::string_view> lines_of(std::string_view text) {
  std::vector<std::string_view> out;
  while (!text.empty()) {
    // Without a line feed find gives npos, which min turns into the rest of the text.
    const std::size_t end = std::min(text.find('\n'), text.size());
    out.push_back(text.substr(0, end));
    text.remove_prefix(std::min(end + 1, text.size()));
  }
  return out;
}

std::string one_line(std::string_view text) {
  std::string out;
  for (const char c : text) {
    const auto b = static_cast<unsigned char>(c);
    if (c == '\t')
      out += ' ';
    else if (b >= 0x20 && b != 0x7F)
      out += c;
  }
  return out;
}

std::string shortened(std::string_view text, std::size_t room) {
  if (text.size() <= room) return std::string(text);
  constexpr std::string_view more = "...";
  // No room for the dots and a character before them, so the text is simply cut; this also keeps
  // the subtraction below from wrapping.
  if (room <= more.size()) return std::string(text.substr(0, room));
  // Searching back from room - 3 leaves space for the dots: "alpha beta gamma" in 12 is searched
  // from index 9, cut at the blank at 5, and gives "alpha...".
  std::size_t cut = text.rfind(' ', room - more.size());
  if (cut == std::string_view::npos || cut == 0) cut = room - more.size();
  while (cut > 0 && text[cut - 1] == ' ')
    --cut;
  return std::string(text.substr(0, cut)) + std::string(more);
}

std::string entry_title(std::string_view head_text, std::string_view description_text) {
  const std::string head(trimmed(one_line(head_text)));
  const std::string description(trimmed(one_line(description_text)));
  constexpr std::string_view dash = " - ";
  // A description cut to fewer characters than this says nothing.
  constexpr std::size_t least_description = 8;
  if (description.empty() || head.size() + dash.size() + least_description > longest_title)
    return shortened(head, longest_title);
  return std::string(head) + std::string(dash) +
         shortened(description, longest_title - head.size() - dash.size());
}

namespace {

// How many rows are fitted between looks at the clock.
constexpr std::size_t rows_between_looks = 4096;

// add_fitted_line, keeping rows only while `rows`, which counts every row
// fitted, is below keep, and giving up once monotonic_ms() passes
// deadline_ms, where that is not no_deadline.
bool fit_line(std::string& body, std::string_view line, std::size_t& dropped, std::size_t hanging,
              long long deadline_ms, std::size_t keep, std::size_t& rows) {
  const std::string text = expanded(line, dropped);
  std::size_t under = blanks_from(text, 0) + hanging;
  if (under > deepest_indent) under = 0;
  std::size_t at = 0;
  do {
    std::string piece = at == 0 ? "" : std::string(under, ' ');
    if (piece.empty() && at < text.size() && text[at] == '#') piece = " ";
    const std::size_t room = row - piece.size();
    std::size_t end = std::min(text.size(), at + room), next = end;
    if (end < text.size()) {
      // The last blank that the row holds, past the piece's own indent:
      // both looked for within the row alone, so that a line without blanks,
      // or of blanks, costs no more than its length.
      const std::string_view in_row = std::string_view(text).substr(at, end - at);
      const std::size_t text_at = at + std::min(in_row.find_first_not_of(' '), in_row.size());
      std::size_t cut = std::string::npos;
      if (text_at < end) {
        const std::size_t last =
            std::string_view(text).substr(text_at + 1, end - text_at).rfind(' ');
        if (last != std::string_view::npos) cut = text_at + 1 + last;
      }
      if (cut != std::string::npos) {
        end = cut;
        next = cut + blanks_from(text, cut);
        while (end > at && text[end - 1] == ' ')
          --end;
      }
    }
    piece.append(text, at, end - at);
    while (!piece.empty() && piece.back() == ' ')
      piece.pop_back();
    if (rows++ < keep) body.append(piece).append("\n");
    at = next;
    if (deadline_ms != no_deadline && rows % rows_between_looks == 0 &&
        monotonic_ms() > deadline_ms)
      return false;
  } while (at < text.size());
  return true;
}

}  // namespace

void add_fitted_line(std::string& body, std::string_view line, std::size_t& dropped,
                     std::size_t hanging) {
  std::size_t rows = 0;
  fit_line(body, line, dropped, hanging, no_deadline, SIZE_MAX, rows);
}

bool fit_body_by(std::string_view text, long long deadline_ms, std::size_t keep_rows,
                 std::string& body, std::size_t& rows, std::size_t& dropped) {
  rows = 0;
  bool gap = false;
  // Line by line in place: a list of a text's lines would take many times
  // the text's own size for one of empty lines.
  while (!text.empty()) {
    const std::size_t end = std::min(text.find('\n'), text.size());
    std::string_view line = text.substr(0, end);
    text.remove_prefix(std::min(end + 1, text.size()));
    if (line.ends_with('\r')) line.remove_suffix(1);
    if (blank_line(line)) {
      gap = rows > 0;
      continue;
    }
    if (gap && rows++ < keep_rows) body += '\n';
    gap = false;
    if (!fit_line(body, line, dropped, 0, deadline_ms, keep_rows, rows)) return false;
  }
  return true;
}

std::string fitted_body(std::string_view text, std::size_t& dropped) {
  std::string body;
  std::size_t rows = 0;
  fit_body_by(text, no_deadline, SIZE_MAX, body, rows, dropped);
  return body;
}

}  // namespace nebhelp
