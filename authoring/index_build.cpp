#include "authoring/index_build.h"

#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>

#include "authoring/help_names.h"
#include "lookup/entry.h"
#include "system/files.h"

namespace nebhelp {
namespace {

constexpr std::int64_t largest_number = 99'999'999;

std::string thousands(std::int64_t n) {
  std::string digits = std::to_string(n), out;
  for (std::size_t i = 0; i < digits.size(); ++i) {
    if (i && (digits.size() - i) % 3 == 0) out += ',';
    out += digits[i];
  }
  return out;
}

}  // namespace

index_build build_index(const help_text& text) {
  index_build out;
  for (diagnostic d : text.notes) {
    d.warning = true;
    out.warnings.push_back(std::move(d));
  }
  auto warn = [&](int line, std::string message) {
    out.warnings.push_back({text.file, line, std::move(message), true});
  };
  for (const help_entry& entry : text.entries) {
    if (entry.offset > largest_number) {
      out.errors.push_back({text.file, entry.line,
                            "this entry starts at byte " + std::to_string(entry.offset) +
                                ", which needs more than " + std::to_string(number_digits) +
                                " digits on a number line; keep the text under 100,000,000 bytes",
                            false});
      continue;
    }
    const std::vector<std::string> names = entry_names(entry.title);
    std::size_t kept = 0;
    for (const std::string& name : names) {
      if (name.size() > static_cast<std::size_t>(longest_name)) {
        warn(entry.line, too_long_to_match(name) + "; skipped");
        continue;
      }
      if (!name_can_match(name)) {
        warn(entry.line, "name " + quoted_name(name) +
                             " holds a byte that no topic can hold (only 0x21 to 0x7E can "
                             "match); skipped");
        continue;
      }
      const auto same =
          std::find_if(out.records.begin(), out.records.end(),
                       [&](const index_record& r) { return same_name(r.name, name); });
      if (same != out.records.end()) {
        warn(entry.line, "name " + quoted_name(name) + " already names the entry on line " +
                             std::to_string(same->line) + "; skipped");
        continue;
      }
      out.records.push_back({name, entry.offset, entry.line});
      ++kept;
    }
    if (kept == 0)
      warn(entry.line, "this entry has no name that can be looked up, so nothing can show it");
  }
  if (text.entries.empty()) warn(0, "no entry: no line begins with \"#\", so the index is empty");
  std::stable_sort(
      out.records.begin(), out.records.end(),
      [](const index_record& a, const index_record& b) { return a.name.size() > b.name.size(); });
  return out;
}

std::string format_index(const std::vector<index_record>& records, bool crlf) {
  const char* end = crlf ? "\r\n" : "\n";
  std::string out;
  for (const index_record& r : records)
    out += r.name + end + std::to_string(r.number) + end;
  return out;
}

int write_index(const char* program, const std::string& text_name, const std::string& index_name,
                line_end ends, index_build* result) {
  help_text text;
  std::string error;
  if (!read_help_text(text_name, text, error)) {
    print_diagnostics(program, {{text_name, 0, error, false}});
    return 2;
  }
  index_build built = build_index(text);
  print_diagnostics(program, built.warnings);
  print_diagnostics(program, built.errors);
  int status = 0;
  if (!built.errors.empty()) {
    print_diagnostics(program, {{index_name, 0, "not written; the old one is kept", false}});
    status = 1;
  } else {
    const bool crlf = ends == line_end::as_text ? text.crlf : ends == line_end::crlf;
    if (!replace_file(index_name, format_index(built.records, crlf), error)) {
      print_diagnostics(program, {{index_name, 0, error, false}});
      status = 2;
    }
  }
  if (result) *result = std::move(built);
  return status;
}

int write_help_pair(const char* program, const std::string& text, bool verbose) {
  std::string text_temp, index_temp, error;
  if (!write_beside(text_file_name, text, text_temp, error)) {
    std::fprintf(stderr, "%s: %s: %s\n", program, text_file_name, error.c_str());
    return 2;
  }
  help_text scanned;
  if (!read_help_text(text_temp, scanned, error)) {
    std::fprintf(stderr, "%s: %s: %s\n", program, text_temp.c_str(), error.c_str());
    ::unlink(text_temp.c_str());
    return 2;
  }
  scanned.file = text_file_name;
  const index_build built = build_index(scanned);
  if (verbose) print_diagnostics(program, built.warnings);
  print_diagnostics(program, built.errors);
  if (!built.errors.empty()) {
    std::fprintf(stderr, "%s: %s and %s are left as they were\n", program, text_file_name,
                 index_file_name);
    ::unlink(text_temp.c_str());
    return 1;
  }
  // The index goes in last, so it is never older than its text.
  if (!write_beside(index_file_name, format_index(built.records, scanned.crlf), index_temp,
                    error) ||
      std::rename(text_temp.c_str(), text_file_name) != 0 ||
      std::rename(index_temp.c_str(), index_file_name) != 0) {
    std::fprintf(stderr, "%s: cannot write the help files: %s\n", program,
                 error.empty() ? std::strerror(errno) : error.c_str());
    ::unlink(text_temp.c_str());
    if (!index_temp.empty()) ::unlink(index_temp.c_str());
    return 2;
  }
  std::printf("%s: wrote %s (%s bytes) and %s (%zu names", program, text_file_name,
              thousands(scanned.size).c_str(), index_file_name, built.records.size());
  if (!built.warnings.empty())
    std::printf("; %zu warnings%s", built.warnings.size(), verbose ? "" : ", see --verbose");
  std::printf(")\n");
  return 0;
}

}  // namespace nebhelp
