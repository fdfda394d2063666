// What a library found or why it failed, with its place: a file and a line
// where there is one. Only the programs print them.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace nebhelp {

struct diagnostic {
  std::string file;  // "" when there is no file to name
  int line = 0;      // 1-based; 0 for the file as a whole
  std::string message;
  bool warning = false;  // printed with "warning: "; does not stop the tool
};

// A function that can fail says so by its result (false, or no value) and
// adds why to such a list; what it warns of goes in the same list.
using diagnostics = std::vector<diagnostic>;

// A count with commas between its thousands: "1,234,567".
inline std::string thousands(std::int64_t n) {
  const std::string digits = std::to_string(n);
  std::string out;
  for (std::size_t i = 0; i < digits.size(); ++i) {
    if (i && digits[i - 1] != '-' && (digits.size() - i) % 3 == 0) out += ',';
    out += digits[i];
  }
  return out;
}

// A count with its noun, for messages: "1 name", "2 names", "1,432 names".
inline std::string count_of(std::size_t n, const char* one, const char* many) {
  return thousands(static_cast<std::int64_t>(n)) + " " + (n == 1 ? one : many);
}

}  // namespace nebhelp
