// Index lookup: the first record of "NEBHELP.IDX" whose name begins the topic,
// letters compared without regard to case, gives the entry position.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>

namespace nebhelp {

inline constexpr const char* index_file_name = "NEBHELP.IDX";
inline constexpr int name_read_limit = 38;
inline constexpr int number_read_limit = 10;

// The match rule's case fold: only the letters a to z, to capitals. Whatever
// decides which names hide which must fold the same way.
constexpr unsigned char fold_case(unsigned char c) {
  return c >= 'a' && c <= 'z' ? c - ('a' - 'A') : c;
}

// Gives the matching record's index number + 1, or 0 when there is no match or
// no index, which it reports on the screen.
std::int32_t find_topic();

// How many characters of a name read of length bytes the match rule
// compares: those before its first zero byte, less the last one (normally
// the line feed). None for a read that begins with a zero byte, which never
// matches.
std::optional<std::size_t> compared_length(const char* name, std::size_t length);

// The match rule on one name read of length bytes, or zero-terminated,
// against a zero-terminated topic.
bool name_matches(const char* name, std::size_t length, const char* topic_text);
bool name_matches(const char* name, const char* topic_text);

// The number rule on one number read: white space, one sign, decimal digits.
std::int32_t index_number(const char* number);

}  // namespace nebhelp
