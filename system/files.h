// Files read and written whole: a file's bytes at once, all of a buffer to a
// descriptor, and a file replaced by way of a temporary one in the same
// directory that is then renamed over it.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "system/diagnostic.h"

namespace nebhelp {

// The bytes of a regular file of at most `limit` bytes. It opens without
// blocking, checks the size before reading and never reads past the limit,
// even from a file that grows. None, with a diagnostic naming the file and
// saying why, for a missing file, a FIFO, a directory or a device, one too
// large, or one that cannot be read.
std::optional<std::string> read_whole_file(const std::string& path, std::size_t limit,
                                           diagnostics& problems);

// The same file opened for reading, for a caller that reads it in parts:
// its descriptor, and its size where asked, or -1 with the same diagnostic.
int open_regular_file(const std::string& path, std::size_t limit, diagnostics& problems,
                      std::uint64_t* size = nullptr);

// The same for a small file of the system's own, such as /proc/self/stat,
// when only whether it could be read matters.
std::optional<std::string> read_whole_file(const std::string& path);

// The bytes of the file `name` in `directory`, which stays: none unless the
// directory is ours and closed to everyone else, and the file a regular one
// of ours (not a link) with no other name, of at most limit bytes, whatever
// its mode bits. It opens without blocking and never reads past the limit.
std::optional<std::string> read_private_file(const std::string& directory, const std::string& name,
                                             std::size_t limit);

// Writes all of data to fd, retrying after signals; false, with errno set, on failure.
bool write_all(int fd, const char* data, unsigned long size);

// False, with a diagnostic naming path, when the file cannot be written; the old file, if
// any, is then as it was, and no temporary file is left.
bool replace_file(const std::string& path, std::string_view bytes, diagnostics& problems);

// The first half of replace_file: the bytes in a new file beside path, with
// the old file's permissions, named in temp; rename it over path and then
// forget_temporary(temp) to finish, or remove_temporary(temp). Until then
// remove_temporary_files() finds it. False with a diagnostic naming path.
bool write_beside(const std::string& path, std::string_view bytes, std::string& temp,
                  diagnostics& problems);

// No longer a temporary file of write_beside: renamed, or put to other use.
void forget_temporary(const std::string& temp);

// Removes a temporary file of write_beside.
void remove_temporary(const std::string& temp);

// Removes every temporary file of write_beside not yet renamed or removed, so
// that a program ended by a signal leaves none; safe in a signal handler.
void remove_temporary_files();

}  // namespace nebhelp
