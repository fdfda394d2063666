// Index lookup: the first record of "NEBHELP.IDX" whose name begins the topic,
// letters compared without regard to case, gives the entry position; by the
// whole-word rule, only a name that ends a word of the topic, the topic's
// own case first.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "services/text_file.h"

namespace nebhelp {

inline constexpr const char* index_file_name = "NEBHELP.IDX";
inline constexpr int name_read_limit = 38;
inline constexpr int number_read_limit = 10;

// The match rule's case fold: only the letters a to z, to capitals. Whatever
// decides which names hide which must fold the same way.
constexpr unsigned char fold_case(unsigned char c) {
  return c >= 'a' && c <= 'z' ? c - ('a' - 'A') : c;
}

// The text with every byte folded so: names equal as the match rule compares
// them fold to the same string, for sets of names and for comparisons.
inline std::string folded(std::string_view text) {
  std::string out(text);
  for (char& c : out)
    c = static_cast<char>(fold_case(static_cast<unsigned char>(c)));
  return out;
}

// How names match a topic: by the prefix rule alone, as the exact run does,
// or where they end at the end of one of the topic's words as well.
enum class match_rule { prefix, whole_words };

// Gives the matching record's index number + 1, or 0 when there is no match or
// no index, which it reports on the screen.
std::int32_t find_topic();

// One record as the lookup pairs its reads: the name read's bytes (length of
// them, not zero-terminated) and its number + 1.
struct index_read {
  char name[name_read_limit];
  std::size_t length;
  std::int32_t entry_position;
};

// Reads the next record of an open index; false once a read gives nothing.
// With may_match, records whose names it rules out may be passed over unread.
bool read_record(text_file* index, index_read& record, const line_start* may_match = nullptr);

// The first-letter test for a topic's records: only a name that begins with
// the topic's first two letters, in either case, or is shorter, can match;
// by whole words also one of a letter and a blank.
line_start topic_start(const char* topic_text, match_rule rule = match_rule::prefix);

// find_topic's rule on an open index and any topic: reads on to the first
// matching record and gives true with it in record, or false at the end. By
// the whole-word rule, a record of the same length right after it that has
// the topic's own case ("HEAD" after "head") is taken instead.
bool find_record(text_file* index, const char* topic_text, index_read& record,
                 match_rule rule = match_rule::prefix);

// How many characters of a name read of length bytes the match rule
// compares: those before its first zero byte, less the last one (normally
// the line feed). None for a read that begins with a zero byte, which never
// matches.
std::optional<std::size_t> compared_length(const char* name, std::size_t length);

// A name read as a list shows it: what the match rule compares, without the
// blanks that end it (a shell's builtins end in one, so as not to catch the
// longer commands that begin with them); empty for a name that matches
// every topic or none.
std::string_view listed_name(const char* name, std::size_t length);

// The match rule on one name read of length bytes, or zero-terminated,
// against a zero-terminated topic.
bool name_matches(const char* name, std::size_t length, const char* topic_text);
bool name_matches(const char* name, const char* topic_text);

// Whether a name that matches the topic by the prefix rule ends at the end of
// one of its words: what follows it there ends the word ("w" in "w -h" and
// "printf" in "printf(x)", never "w" in "wgte" or "--" in "--version"), or
// it is one of combined short options ("tar -x" in "tar -xzf").
bool ends_a_word(const char* name, std::size_t length, const char* topic_text);

// By whole words, a name that ends in a blank (a builtin's, "cd ") also
// matches where its word ends in anything but a part of a word ("cd(x)").
bool name_matches(const char* name, std::size_t length, const char* topic_text, match_rule rule);

// Whether a matching name has the topic's own case, letter for letter.
bool same_case(const char* name, std::size_t length, const char* topic_text);

// How many of the first length bytes of name differ from the topic's: in
// case only, where the name matches.
std::size_t case_differences(const char* name, std::size_t length, const char* topic_text);

// The number rule on one number read: white space, one sign, decimal digits.
std::int32_t index_number(const char* number);

}  // namespace nebhelp
