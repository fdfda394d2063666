#include "lookup/index.h"

#include <cstring>

#include "lookup/topic.h"
#include "services/console.h"
#include "services/text_file.h"

namespace nebhelp {
namespace {

unsigned char fold(unsigned char c) {
  return c >= 'a' && c <= 'z' ? c - ('a' - 'A') : c;
}

}  // namespace

bool name_matches(const char* name, const char* topic_text) {
  // The last character delivered, normally the line feed, is left out.
  const long n = static_cast<long>(std::strlen(name)) - 1;
  for (long i = 0; i < n; ++i) {
    // The topic's zero byte takes part, so a shorter topic never matches.
    if (fold(static_cast<unsigned char>(name[i])) !=
        fold(static_cast<unsigned char>(topic_text[i])))
      return false;
  }
  return n >= 0;
}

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

std::int32_t find_topic() {
  text_file* index = open_text_file(index_file_name);
  if (!index) {
    write_text("*** NEBHELP.IDX not found ***\n\r");
    return 0;
  }
  char name[name_read_limit];
  char number[number_read_limit];
  std::int32_t result = 0;
  while (read_line(index, name, sizeof name) && read_line(index, number, sizeof number)) {
    if (name_matches(name, topic)) {
      result = index_number(number) + 1;
      break;
    }
  }
  close_text_file(index);
  return result;
}

}  // namespace nebhelp
