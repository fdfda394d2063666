/*
 * Reads a file whole and returns plain bytes unchanged, while data with the two-byte gzip
 * signature is inflated in memory. A failure to unpack becomes a diagnostic under the file's path.
 */
#include "system/gzip_file.h"

#include <zlib.h>

#include "system/files.h"

namespace nebhelp {
namespace {

bool is_gzip(const std::string& bytes) {
  return bytes.size() >= 2 && static_cast<unsigned char>(bytes[0]) == 0x1F &&
         static_cast<unsigned char>(bytes[1]) == 0x8B;
}

// Unpacks every member of the gzip data into out, up to limit bytes; the
// reason when it cannot, else "".
std::string unpack(const std::string& packed, std::size_t limit, std::string& out) {
  z_stream z{};
  // 15 is zlib's largest window; adding 16 makes it accept only a gzip wrapper, whose checksum it
  // verifies.
  if (::inflateInit2(&z, 15 + 16) != Z_OK) return "cannot be unpacked: out of memory";
  z.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(packed.data()));
  z.avail_in = static_cast<uInt>(packed.size());
  std::string why;
  char buffer[1 << 15];
  for (;;) {
    z.next_out = reinterpret_cast<Bytef*>(buffer);
    z.avail_out = sizeof buffer;
    const int result = ::inflate(&z, Z_NO_FLUSH);
    out.append(buffer, sizeof buffer - z.avail_out);
    // Tested after each chunk, so out passes limit by at most one 32768-byte buffer.
    if (out.size() > limit) {
      why = "unpacks to more than " + std::to_string(limit) + " bytes";
      break;
    }
    if (result == Z_STREAM_END) {
      if (z.avail_in == 0) break;
      ::inflateReset(&z);  // another member follows
      continue;
    }
    // Input used up with room left in buffer means the data stopped before its end; a full buffer
    // may leave output pending, so the loop goes on.
    if (result != Z_OK || (z.avail_in == 0 && z.avail_out != 0)) {
      why = "has damaged or cut short gzip data";
      break;
    }
  }
  ::inflateEnd(&z);
  return why;
}

}  // namespace

std::optional<std::string> read_gzip_file(const std::string& path, std::size_t limit,
                                          diagnostics& problems) {
  auto bytes = read_whole_file(path, limit, problems);
  if (!bytes || !is_gzip(*bytes)) return bytes;
  std::string out;
  if (const std::string why = unpack(*bytes, limit, out); !why.empty()) {
    problems.push_back({path, 0, why, false});
    return std::nullopt;
  }
  return out;
}

}  // namespace nebhelp
