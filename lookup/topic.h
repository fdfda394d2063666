// Topic capture: the word under the cursor, or just left of it, and the rest of
// its screen row, taken from the screen before anything is written over it.
#pragma once

#include <cstdint>

namespace nebhelp {

inline constexpr int topic_limit = 30;

// The columns of the cursor's row that the capture reads: the PC screen's 80.
inline constexpr int topic_row_columns = 80;

// The bytes that make a word: the capture looks left over them for its start.
inline bool word_character(unsigned char c) {
  return c >= 0x40 && c <= 0x7A;
}

// Up to 30 printable characters and a zero byte, left by capture_topic.
extern char topic[topic_limit + 1];

// Fills topic from the cursor's row and gives its length, 0 to 30.
std::int16_t capture_topic();

}  // namespace nebhelp
