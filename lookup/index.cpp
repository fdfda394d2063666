#include "lookup/index.h"

#include <cstring>

#include "lookup/sorted_index.h"
#include "lookup/topic.h"
#include "services/console.h"
#include "services/text_file.h"

namespace nebhelp {

std::optional<std::size_t> compared_length(const char* name, std::size_t length) {
  // "print\n" is 6 bytes and compares 5. A lone line feed compares 0, which is a match for every
  // topic, unlike nullopt, which matches none.
  if (length == 0 || name[0] == '\0') return std::nullopt;
  const void* zero = std::memchr(name, '\0', length);
  return (zero ? static_cast<std::size_t>(static_cast<const char*>(zero) - name) : length) - 1;
}

std::string_view listed_name(const char* name, std::size_t length) {
  std::string_view listed(name, compared_length(name, length).value_or(0));
  while (!listed.empty() && listed.back() == ' ')
    listed.remove_suffix(1);
  return listed;
}

bool name_matches(const char* name, std::size_t length, const char* topic_text) {
  // The topic's zero byte takes part, so a shorter topic never matches.
  const auto compared = compared_length(name, length);
  if (!compared) return false;
  // The compared part of a name holds no zero byte, so the loop returns at the topic's end at the
  // latest and never reads beyond it.
  for (std::size_t i = 0; i < *compared; ++i)
    if (fold_case(static_cast<unsigned char>(name[i])) !=
        fold_case(static_cast<unsigned char>(topic_text[i])))
      return false;
  return true;
}

bool name_matches(const char* name, const char* topic_text) {
  return name_matches(name, std::strlen(name), topic_text);
}

namespace {

bool letter_or_digit(unsigned char c) {
  return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9');
}

// What a word of a topic is made of: a name's letters, and the dashes and
// pluses inside names such as "apt-get" and "c++".
bool word_part(unsigned char c) {
  return letter_or_digit(c) || c == '_' || c == '-' || c == '+';
}

// A name that ends in a short option, " -x", whose letter may be followed by
// others of the same word.
bool ends_in_short_option(const char* name, std::size_t compared) {
  return compared >= 3 && name[compared - 3] == ' ' && name[compared - 2] == '-' &&
         letter_or_digit(static_cast<unsigned char>(name[compared - 1]));
}

}  // namespace

bool ends_a_word(const char* name, std::size_t length, const char* topic_text) {
  const auto compared = compared_length(name, length);
  if (!compared || *compared == 0) return false;
  const auto last = static_cast<unsigned char>(name[*compared - 1]);
  const auto next = static_cast<unsigned char>(topic_text[*compared]);
  // A blank that ends the name (a builtin's) has ended the word already.
  if (next == '\0' || next == ' ' || last == ' ') return true;
  if (ends_in_short_option(name, *compared)) return letter_or_digit(next) || !word_part(next);
  return word_part(last) && !word_part(next);
}

bool name_matches(const char* name, std::size_t length, const char* topic_text, match_rule rule) {
  if (name_matches(name, length, topic_text))
    return rule == match_rule::prefix || ends_a_word(name, length, topic_text);
  if (rule == match_rule::prefix) return false;
  // The blank that ends a builtin's name takes its word whole at a prompt;
  // in code the word ends as well where no part of a word follows: "cd(x)".
  const auto compared = compared_length(name, length);
  if (!compared || *compared < 2 || name[*compared - 1] != ' ' || name[*compared - 2] == ' ')
    return false;
  // The name less its blank first: it ends no later than the topic does.
  if (!name_matches(name, *compared, topic_text)) return false;
  const auto next = static_cast<unsigned char>(topic_text[*compared - 1]);
  return next != '\0' && !word_part(next);
}

bool same_case(const char* name, std::size_t length, const char* topic_text) {
  const auto compared = compared_length(name, length);
  return compared && std::memcmp(name, topic_text, *compared) == 0;
}

std::size_t case_differences(const char* name, std::size_t length, const char* topic_text) {
  std::size_t differences = 0;
  for (std::size_t i = 0; i < length; ++i)
    differences += name[i] != topic_text[i];
  return differences;
}

// Parsing stops at the first character that is no digit, so a line feed may follow the number, and
// text without digits gives 0.
std::int32_t index_number(const char* number) {
  const auto* p = reinterpret_cast<const unsigned char*>(number);
  while (*p == ' ' || (*p >= 0x09 && *p <= 0x0D))
    ++p;
  const bool negative = *p == '-';
  if (*p == '-' || *p == '+') ++p;
  // A number read holds at most 9 characters; the cap only guards longer input.
  std::int64_t value = 0;
  for (; *p >= '0' && *p <= '9'; ++p)
    if (value < 1'000'000'000) value = value * 10 + (*p - '0');
  return static_cast<std::int32_t>(negative ? -value : value);
}

namespace {

// The byte that folds to the same as c, or c.
unsigned char other_case(unsigned char byte) {
  if (byte >= 'a' && byte <= 'z') return fold_case(byte);
  if (byte >= 'A' && byte <= 'Z') return static_cast<unsigned char>(byte + ('a' - 'A'));
  return byte;
}

}  // namespace

line_start topic_start(const char* topic_text, match_rule rule) {
  const auto t0 = static_cast<unsigned char>(topic_text[0]);
  const unsigned char t1 = t0 ? static_cast<unsigned char>(topic_text[1]) : 0;
  // By whole words, a builtin's name of one letter and its blank takes a
  // word that ends in what is no letter: "b " in "b(x)".
  const bool space_second = rule == match_rule::whole_words && t1 && other_case(t1) == t1;
  return {{t0, other_case(t0)},
          {t1, space_second ? static_cast<unsigned char>(' ') : other_case(t1)}};
}

bool read_record(text_file* index, index_read& record, const line_start* may_match) {
  // The skip gets the same two limits as the reads below, so that both divide long lines alike and
  // names stay paired with their numbers.
  if (may_match) skip_line_pairs(index, name_read_limit, number_read_limit, *may_match);
  const line_view name = read_line_in_place(index, record.name, name_read_limit);
  if (!name.data) return false;
  // Kept now: the view lasts only until the next read.
  if (name.data != record.name) std::memcpy(record.name, name.data, name.length);
  record.length = name.length;
  char number_buffer[number_read_limit];
  const line_view number = read_line_in_place(index, number_buffer, number_read_limit);
  if (!number.data) return false;
  char digits[number_read_limit];
  // The view's bytes are copied so that a zero can be put after them, where index_number stops.
  std::memcpy(digits, number.data, number.length);
  digits[number.length] = '\0';
  // The number is the offset of the header's "#", and the entry starts one past it. A number of -1
  // thus gives 0, which means no entry.
  record.entry_position = index_number(digits) + 1;
  return true;
}

bool find_record(text_file* index, const char* topic_text, index_read& record, match_rule rule) {
  const line_start first_letters = topic_start(topic_text, rule);
  bool found = false;
  while (!found && read_record(index, record, &first_letters))
    found = name_matches(record.name, record.length, topic_text, rule);
  if (!found || rule == match_rule::prefix || same_case(record.name, record.length, topic_text))
    return found;
  // Names that differ only in case are of one length, and a built index
  // holds them side by side. Where none has the topic's own case (a page
  // that names its command "Wget"), the fewest letters in another case tell
  // "Wget -O" from "Wget -o" for `wget -O`. The run of one length is read
  // record by record, as a pass over records could stop it early or not.
  const auto compared = compared_length(record.name, record.length);
  std::size_t fewest = case_differences(record.name, *compared, topic_text);
  index_read next;
  while (fewest > 0 && read_record(index, next) &&
         compared_length(next.name, next.length) == compared) {
    if (!name_matches(next.name, next.length, topic_text, rule)) continue;
    const std::size_t differences = case_differences(next.name, *compared, topic_text);
    if (differences < fewest) {
      record = next;
      fewest = differences;
    }
  }
  return true;
}

std::int32_t find_topic() {
  text_file* index = open_text_file(index_file_name);
  if (!index) {
    write_text("*** NEBHELP.IDX not found ***\n\r");
    return 0;
  }
  index_read record;
  const std::int32_t result = find_first_record(index, topic, record) ? record.entry_position : 0;
  close_text_file(index);
  return result;
}

}  // namespace nebhelp
