// What tells one state of an index file from another: the files made from an
// index (the hints' digests, the sorted index) are read only while the index
// is as it was when they were made.
#pragma once

#include <sys/stat.h>

#include <cstdint>

namespace nebhelp {

// The file's identity, size and times of its last change, in nanoseconds.
struct index_stamp {
  std::uint64_t device = 0, inode = 0;
  std::int64_t size = 0, modified_ns = 0, changed_ns = 0;
  bool operator==(const index_stamp&) const = default;
};

inline index_stamp stamp_of(const struct stat& st) {
  return {st.st_dev, st.st_ino, st.st_size,
          st.st_mtim.tv_sec * 1'000'000'000LL + st.st_mtim.tv_nsec,
          st.st_ctim.tv_sec * 1'000'000'000LL + st.st_ctim.tv_nsec};
}

}  // namespace nebhelp
