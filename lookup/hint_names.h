// The names that a miss's hints rank, one index's in file order, with what
// ranks them cheaply: read from the index, or from a digest of it kept in
// the user's cache, made the first time and again whenever the index changes.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

namespace nebhelp {

struct text_file;

struct hint_name {
  std::string_view name;  // as listed_name gives it; lasts for the visit only
  std::int32_t entry_position;
};

// What rules a name out cheaply for a folded word: a name within bound edits
// of it is no more than bound longer or shorter, has at most bound of the
// byte classes that the word lacks, and lacks at most bound of the word's;
// one that the word begins starts with its first three bytes.
struct hint_filter {
  std::string_view word;
  int bound;
  std::uint64_t letters;  // letter_classes of the word
};

// One bit for each class of folded byte that text holds.
std::uint64_t letter_classes(std::string_view text);

// The largest index that gets a digest: a bigger one is read each time,
// so that no input fills the cache.
inline constexpr std::int64_t digest_limit = 64 << 20;

// Hands visit, in file order, every record of the open index whose listed
// name is not empty, whose entry position is above 0, and that the filter
// leaves in reach. With a
// cache_dir, reads the digest there for the set in set_directory when it
// was made from this very index, and else reads the index and writes the
// digest; a cache that cannot be read or written is passed over.
void visit_hint_names(text_file* index, const std::string& set_directory,
                      const std::string& cache_dir, const hint_filter& filter,
                      const std::function<void(const hint_name&)>& visit);

}  // namespace nebhelp
