// Line reads of a help file in text mode: carriage returns are dropped and the
// byte 0x1A ends the data until the read position is set again.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

struct stat;

namespace nebhelp {

// How much of a file one read takes, and so how much is read ahead of the lines.
#ifdef NEBHELP_TEXT_BLOCK_SIZE
// Fuzzing builds use tiny blocks, so that lines cross block ends often.
inline constexpr std::size_t text_block_size = NEBHELP_TEXT_BLOCK_SIZE;
#else
inline constexpr std::size_t text_block_size = 1 << 16;
#endif

// What a read makes of each byte as stored: a line feed ends the line it
// delivers, a carriage return is dropped, 0x1A ends the data until the read
// position is set again, and any other byte is delivered as it is.
enum class text_byte { delivered, line_end, dropped, data_end };

constexpr text_byte text_byte_of(unsigned char c) {
  return c == '\n'   ? text_byte::line_end
         : c == 0x0D ? text_byte::dropped
         : c == 0x1A ? text_byte::data_end
                     : text_byte::delivered;
}

struct text_file;

// Makes the directory that names are opened in, from now on: that path, as
// it is now, or the current directory for nullptr. False, changing nothing,
// when the path names no directory that can be searched.
bool set_text_directory(const char* directory);

// Whether path leads, through any links, to a regular file: one that
// open_text_file would open, or a source an import reads whole.
bool is_regular_file(const std::string& path);

// Opens a regular file for reading; gives none when it cannot, with errno
// saying why: that of the open, or EINVAL for what is not a regular file.
text_file* open_text_file(const char* name);

// Opens name read-only where open_text_file would, for a caller that reads
// it by itself; -1, with errno saying why, when it cannot.
int open_beside(const char* name);

// Stores bytes up to and including a line feed, at most limit - 1 of them, and a
// zero byte. Gives buffer, or nullptr, leaving buffer untouched, when the data
// had ended before a first byte or the file is in its error state.
char* read_line(text_file* file, char* buffer, int limit);

// A line's bytes, not zero-terminated; data is nullptr for nothing.
struct line_view {
  const char* data;
  std::size_t length;
};

// The same line as read_line would give, left where it lies in the file's
// block when it can be, or copied into buffer where carriage returns or a
// block's end divide it. The view lasts until the next read of the file.
line_view read_line_in_place(text_file* file, char* buffer, int limit);

// The first lines of pairs that skip_line_pairs stops at, by their first
// bytes as stored: a line that begins with one of `first`, followed by one of
// `second`, by its end, or by any byte and a zero; and always a line that is
// empty, or whose second byte is zero. (A name read's text ends at its first
// zero byte, less one.) A list of one byte names it twice.
struct line_start {
  unsigned char first[2];
  unsigned char second[2];
};

// Passes over pairs of lines, each as a read with first_limit and then one with
// second_limit would deliver it, while the first line is not one that stop
// names, and gives how many. It takes only whole pairs that both reads would
// end at a line feed, so it may stop early; reads then go on as exact.
std::size_t skip_line_pairs(text_file* file, int first_limit, int second_limit,
                            const line_start& stop);

// True once a read wanted one more byte and the data had ended.
bool at_end_of_file(const text_file* file);

// Whether the next read would give nothing: the data has ended, at the end
// of the file or a 0x1A, or the file is in its error state. It passes over
// the carriage returns before the next byte that a read would deliver.
bool at_end_of_data(text_file* file);

// The byte offset as stored of the next byte that a read looks at: after a
// read that a 0x1A ended, that of the 0x1A.
std::int64_t read_position(const text_file* file);

// Moves to a byte offset as stored, carriage returns included; clears the
// end-of-file state and any stop at 0x1A. An offset inside the block held is
// read from it again, so reads of rising offsets read the file once.
void set_read_position(text_file* file, std::int32_t position);

void close_text_file(text_file* file);

// The open file's status, as fstat gives it; false when it cannot be had.
bool text_file_status(const text_file* file, struct stat& status);

}  // namespace nebhelp
