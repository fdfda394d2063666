#include "system/gzip_file.h"

#include <zlib.h>

namespace nebhelp {

std::optional<std::string> read_gzip_file(const std::string& path) {
  gzFile file = ::gzopen(path.c_str(), "rb");
  if (!file) return std::nullopt;
  std::string bytes;
  char buffer[1 << 15];
  int n;
  while ((n = ::gzread(file, buffer, sizeof buffer)) > 0)
    bytes.append(buffer, static_cast<std::size_t>(n));
  // A stream cut short reads like an end of file; only the close tells.
  const int closed = ::gzclose(file);
  if (n < 0 || closed != Z_OK) return std::nullopt;
  return bytes;
}

}  // namespace nebhelp
