// Topic capture: the word under the cursor, or just left of it, and the rest of
// its screen row, taken from the screen before anything is written over it.
#pragma once

#include <cstdint>

namespace nebhelp {

inline constexpr int topic_limit = 30;

// The longest topic that a caller's own line (--line) gives, which no
// screen row holds to 30: the longest name that an index's name line holds.
inline constexpr int line_topic_limit = 36;

// The columns of the cursor's row that the capture reads: the PC screen's 80.
inline constexpr int topic_row_columns = 80;

// The bytes that the capture counts as a word's, looking left over them for
// its start: 0x40 to 0x7A, the letters and the six signs between them.
inline bool capture_word_byte(unsigned char c) {
  return c >= 0x40 && c <= 0x7A;
}

// Up to 30 printable characters (36 for a caller's line) and a zero byte,
// left by capture_topic.
extern char topic[line_topic_limit + 1];

// Fills topic from the cursor's row and gives its length, 0 to limit: 30 for
// a screen, as the exact program takes it.
std::int16_t capture_topic(int limit = topic_limit);

}  // namespace nebhelp
