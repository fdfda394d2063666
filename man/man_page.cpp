#include "man/man_page.h"

#include <cerrno>
#include <vector>

#include "system/clock.h"
#include "system/process.h"

namespace nebhelp {
namespace {

// Far more than the longest page renders to (about 1 MB), and a bound on a runaway one.
constexpr std::size_t largest_rendering = 32 << 20;

// Drops overstruck characters (x BS x for bold, _ BS x for underline: the
// character before each backspace) and terminal escape sequences.
std::string plain(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  for (std::size_t i = 0; i < text.size(); ++i) {
    const char c = text[i];
    if (c == '\b') {
      while (!out.empty() && (static_cast<unsigned char>(out.back()) & 0xC0) == 0x80)
        out.pop_back();
      if (!out.empty()) out.pop_back();
    } else if (c == '\x1b') {
      if (i + 1 < text.size() && text[i + 1] == '[') {
        i += 2;
        while (i < text.size() && !(text[i] >= 0x40 && text[i] <= 0x7E))
          ++i;
      }
    } else {
      out += c;
    }
  }
  return out;
}

std::string to_code_page(iconv_t cd, std::string_view utf8) {
  std::string out;
  std::vector<char> input(utf8.begin(), utf8.end());
  char* in = input.data();
  std::size_t left = input.size();
  char buffer[4096];
  ::iconv(cd, nullptr, nullptr, nullptr, nullptr);
  while (left > 0) {
    char* to = buffer;
    std::size_t room = sizeof buffer;
    const std::size_t done = ::iconv(cd, &in, &left, &to, &room);
    out.append(buffer, static_cast<std::size_t>(to - buffer));
    if (done == static_cast<std::size_t>(-1) && errno != E2BIG) {
      // A character without even a transliteration: one '?' for it.
      out += '?';
      do {
        ++in;
        --left;
      } while (left > 0 && (static_cast<unsigned char>(*in) & 0xC0) == 0x80);
    }
  }
  return out;
}

// One rendered line to lines nebhelp shows whole: tabs expanded, control
// bytes dropped, at most 79 characters, none beginning with "#".
void add_lines(std::string& body, std::string_view line) {
  std::string text;
  for (const char c : line) {
    if (c == '\t')
      text.append(8 - text.size() % 8, ' ');
    else if (static_cast<unsigned char>(c) >= 0x20 && c != 0x7F)
      text += c;
  }
  while (!text.empty() && text.back() == ' ')
    text.pop_back();
  std::size_t at = 0;
  do {
    std::string part = text.substr(at, man_width);
    at += man_width;
    if (!part.empty() && part[0] == '#') {
      part.insert(part.begin(), ' ');
      if (part.size() > static_cast<std::size_t>(man_width)) {
        part.pop_back();
        --at;
      }
    }
    body += part;
    body += '\n';
  } while (at < text.size());
}

std::vector<std::string_view> split_lines(std::string_view text) {
  std::vector<std::string_view> lines;
  while (!text.empty()) {
    const std::size_t end = text.find('\n');
    lines.push_back(text.substr(0, end));
    if (end == std::string_view::npos) break;
    text.remove_prefix(end + 1);
  }
  return lines;
}

bool blank(std::string_view line) {
  return line.find_first_not_of(' ') == std::string_view::npos;
}

// The NAME section's text on one line, such as "strcpy, strcat - copy a string".
std::string name_line(const std::vector<std::string_view>& lines) {
  std::size_t i = 0;
  while (i < lines.size() && lines[i] != "NAME")
    ++i;
  std::string out;
  for (++i; i < lines.size() && (lines[i].empty() || lines[i][0] == ' '); ++i) {
    std::string_view part = lines[i];
    part.remove_prefix(std::min(part.find_first_not_of(' '), part.size()));
    if (part.empty()) continue;
    // A word broken at the line end keeps its hyphen and no blank.
    if (!out.empty() && !(out.back() == '-' && out.size() > 1 && out[out.size() - 2] != ' '))
      out += ' ';
    // Justified text has runs of blanks; one is enough.
    for (const char c : part)
      if (static_cast<unsigned char>(c) >= 0x20 && c != 0x7F &&
          (c != ' ' || out.empty() || out.back() != ' '))
        out += c;
  }
  while (!out.empty() && out.back() == ' ')
    out.pop_back();
  // Some pages part their names from the description with " -- "; the name
  // rule of the help text wants " - ".
  if (const std::size_t dash = out.find(" -- ");
      dash != std::string::npos && out.find(" - ") == std::string::npos)
    out.erase(dash + 1, 1);
  return out;
}

// "10 s", or "250 ms" for a deadline under a second.
std::string duration_text(int ms) {
  return ms % 1000 == 0 ? std::to_string(ms / 1000) + " s" : std::to_string(ms) + " ms";
}

// Why a groff run gave no page.
std::string groff_failure(const process_result& run, int deadline_ms) {
  switch (run.end) {
    case process_end::not_started:
      return "groff could not be started";
    case process_end::past_deadline:
      return "groff did not finish within " + duration_text(deadline_ms) + " and was stopped";
    case process_end::too_much_output:
      return "groff printed more than " + std::to_string(largest_rendering >> 20) + " MB";
    case process_end::signalled:
      return "groff failed (killed by a signal)";
    case process_end::exited:
      break;
  }
  return "groff failed (status " + std::to_string(run.status) + ")";
}

}  // namespace

iconv_t open_cp437_converter() {
  return ::iconv_open("CP437//TRANSLIT", "UTF-8");
}

std::string so_target(std::string_view source) {
  for (std::string_view line : split_lines(source)) {
    if (line.starts_with(".\\\"") || line.starts_with("'\\\"") || blank(line)) continue;
    if (!line.starts_with(".so ")) return "";
    line.remove_prefix(4);
    const std::size_t end = line.find_last_not_of(" \t\r");
    return std::string(line.substr(0, end == std::string_view::npos ? 0 : end + 1));
  }
  return "";
}

bool help_page_from(std::string_view rendered, iconv_t to_cp437, help_page& page,
                    std::string& why) {
  const std::string text = to_code_page(to_cp437, plain(rendered));
  const std::vector<std::string_view> lines = split_lines(text);
  const std::string name = name_line(lines);
  if (name.empty()) {
    why = "no NAME section";
    return false;
  }
  page.header = "#" + name;
  page.body.clear();
  // Runs of blank lines shrink to one, and none lead or trail.
  bool gap = false;
  for (std::string_view line : lines) {
    if (blank(line)) {
      gap = !page.body.empty();
      continue;
    }
    if (gap) page.body += '\n';
    gap = false;
    add_lines(page.body, line);
  }
  return true;
}

bool render_man_page(std::string_view source, iconv_t to_cp437, int deadline_ms, help_page& page,
                     std::string& why) {
  // The first line may name the preprocessors the page needs: '\" tep
  // No hyphenation, so that names stay whole; no SGR or overstrikes.
  std::vector<std::string> argv = {"groff",  "-k",     "-man", "-Tutf8", "-rLL=79n", "-rLT=79n",
                                   "-rcR=1", "-rHY=0", "-P-c", "-P-b",   "-P-u"};
  if (source.starts_with("'\\\" ")) {
    const std::string_view wanted = source.substr(4, source.find('\n') - 4);
    for (const char p : std::string_view("tep"))
      if (wanted.find(p) != std::string_view::npos) argv.push_back(std::string("-") + p);
  }
  const process_result run = run_process({.argv = argv,
                                          .input = source,
                                          .environment = {"LC_ALL=C.UTF-8", "GROFF_NO_SGR=1"},
                                          .deadline_ms = monotonic_ms() + deadline_ms,
                                          .output_limit = largest_rendering});
  if (!succeeded(run) || run.output.empty()) {
    why = groff_failure(run, deadline_ms);
    return false;
  }
  return help_page_from(run.output, to_cp437, page, why);
}

}  // namespace nebhelp
