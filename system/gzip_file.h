// A file read whole through zlib, for man pages and console fonts that are
// shipped compressed or plain. A unit of its own, so that only the programs
// that read such files need zlib.
#pragma once

#include <optional>
#include <string>

namespace nebhelp {

// The bytes of a gzip-compressed file, or of a plain one as it is; none when it
// cannot be opened or read, or its compressed data is damaged or cut short.
std::optional<std::string> read_gzip_file(const std::string& path);

}  // namespace nebhelp
