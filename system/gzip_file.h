// A file read whole and unpacked when it is gzip-compressed, for man pages
// and console fonts that are shipped compressed or plain. A unit of its own,
// so that only the programs that read such files need zlib.
#pragma once

#include <cstddef>
#include <optional>
#include <string>

#include "system/diagnostic.h"

namespace nebhelp {

// The bytes of a regular file, unpacked when they are gzip data, as
// read_whole_file reads it; `limit` holds both the file and what it unpacks
// to. None, with a diagnostic naming the file, when it cannot be read or its
// compressed data is damaged, cut short or larger than the limit.
std::optional<std::string> read_gzip_file(const std::string& path, std::size_t limit,
                                          diagnostics& problems);

}  // namespace nebhelp
