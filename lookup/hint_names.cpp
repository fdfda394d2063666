#include "lookup/hint_names.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstring>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "lookup/index.h"
#include "lookup/index_stamp.h"
#include "services/text_file.h"

namespace nebhelp {

std::uint64_t letter_classes(std::string_view text) {
  std::uint64_t classes = 0;
  for (const char c : text)
    classes |= std::uint64_t{1} << (fold_case(static_cast<unsigned char>(c)) % 64);
  return classes;
}

namespace {

// The digest: a header that names the index it was made from; a summary
// of each name (its classes; its first three folded bytes and its length;
// where its entry position and bytes lie in what follows); then each name's
// entry position and bytes. The summaries are scanned, and only the names
// that they leave in reach are read. Read only when the header matches the
// index as it is now.
constexpr char digest_magic[8] = {'N', 'E', 'B', 'H', 'I', 'N', 'T', '2'};

struct name_summary {
  std::uint64_t letters;
  std::uint32_t start;  // the first three folded bytes, then the length, from the low byte up
  std::uint32_t place;  // of the entry position and bytes, from the names' start
};

struct digest_header {
  char magic[8];
  index_stamp index;
  std::uint64_t records, bytes;  // the summaries', then the names' bytes
};

constexpr std::size_t name_head = 4;  // the entry position before a name's bytes

std::uint32_t summary_start(std::string_view name) {
  std::uint32_t start = static_cast<std::uint32_t>(name.size()) << 24;
  for (std::size_t i = 0; i < 3 && i < name.size(); ++i)
    start |= std::uint32_t{fold_case(static_cast<unsigned char>(name[i]))} << (8 * i);
  return start;
}

// Whether bits holds no more than n ones; without a count, which a build
// for any x86-64 makes a call.
bool at_most(std::uint64_t bits, int n) {
  for (; n > 0 && bits; --n)
    bits &= bits - 1;
  return bits == 0;
}

// The filter on a summary, as hint_filter says.
struct summary_filter {
  std::uint64_t letters;
  int bound;
  std::size_t length;
  std::uint32_t start, start_mask;  // the word's first bytes, those it fills
  explicit summary_filter(const hint_filter& f)
      : letters(f.letters), bound(f.bound), length(f.word.size()) {
    const std::uint32_t full = summary_start(f.word) & 0xFFFFFF;
    start = full;
    start_mask = length >= 3 ? 0xFFFFFF : (std::uint32_t{1} << (8 * length)) - 1;
  }
  bool passes(std::uint64_t name_letters, std::uint32_t name_start) const {
    const std::size_t n = name_start >> 24;
    const bool near = n + bound >= length && n <= length + bound &&
                      at_most(name_letters & ~letters, bound) &&
                      at_most(letters & ~name_letters, bound);
    return near || (n > length && (name_start & start_mask) == start);
  }
};

digest_header header_of(const struct stat& index) {
  digest_header h{};
  std::memcpy(h.magic, digest_magic, sizeof h.magic);
  h.index = stamp_of(index);
  return h;
}

bool same_index(const digest_header& a, const digest_header& b) {
  return std::memcmp(a.magic, b.magic, sizeof a.magic) == 0 && a.index == b.index;
}

// Where the set's digest is: one file for each set directory, by its
// identity, so a new index in the same place replaces the old digest.
std::string digest_path(const std::string& cache_dir, const std::string& set_directory) {
  struct stat dir;
  if (::stat(set_directory.c_str(), &dir) != 0) return "";
  return cache_dir + "/hints-" + std::to_string(dir.st_dev) + "-" + std::to_string(dir.st_ino);
}

// Where one name's entry position and bytes lie among the names.
struct name_place {
  std::uint64_t at;
  std::size_t bytes;
};

// Names that lie this close together are read in one piece: a read costs
// more than copying this many bytes more.
constexpr std::uint64_t names_gap = 1024;
constexpr std::size_t names_piece = 1 << 16;

// Visits the names at places, in their order, reading those that lie close
// together in one piece; a name that cannot be read is passed over.
void visit_places(int fd, std::uint64_t names_at, const std::vector<name_place>& places,
                  char* buffer, const std::function<void(const hint_name&)>& visit) {
  for (std::size_t first = 0; first < places.size();) {
    const std::uint64_t start = places[first].at;
    std::uint64_t end = start + places[first].bytes;
    std::size_t last = first + 1;
    for (; last < places.size(); ++last) {
      const name_place& p = places[last];
      if (p.at < start || p.at > end + names_gap || p.at + p.bytes - start > names_piece) break;
      end = std::max(end, p.at + p.bytes);
    }
    const auto wanted = static_cast<ssize_t>(end - start);
    const bool read = ::pread(fd, buffer, static_cast<std::size_t>(wanted),
                              static_cast<off_t>(names_at + start)) == wanted;
    for (; read && first < last; ++first) {
      const char* name = buffer + (places[first].at - start);
      hint_name n;
      std::memcpy(&n.entry_position, name, name_head);
      n.name = {name + name_head, places[first].bytes - name_head};
      visit(n);
    }
    first = last;
  }
}

// Visits a digest's names that the filter passes; false, having visited
// none, unless it is whole, ours and made from this index. It is read in
// pieces, so memory stays the same whatever its size.
bool read_digest(const std::string& path, const digest_header& wanted, const summary_filter& filter,
                 const std::function<void(const hint_name&)>& visit) {
  const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW);
  if (fd < 0) return false;
  struct stat st;
  digest_header h;
  bool whole = ::fstat(fd, &st) == 0 && S_ISREG(st.st_mode) && st.st_uid == ::getuid() &&
               ::pread(fd, &h, sizeof h, 0) == static_cast<ssize_t>(sizeof h) &&
               same_index(h, wanted) && h.records <= h.bytes / sizeof(name_summary) &&
               static_cast<std::uint64_t>(st.st_size) == sizeof h + h.bytes;
  const std::uint64_t names_at = sizeof h + h.records * sizeof(name_summary);
  const std::uint64_t names_bytes = whole ? h.bytes - h.records * sizeof(name_summary) : 0;
  constexpr std::size_t piece = 4096;
  // Left uninitialised: every byte used is read first.
  const auto summaries = std::make_unique_for_overwrite<name_summary[]>(whole ? piece : 0);
  const auto buffer = std::make_unique_for_overwrite<char[]>(whole ? names_piece : 0);
  std::vector<name_place> places;
  for (std::uint64_t done = 0; whole && done < h.records;) {
    const std::size_t count =
        static_cast<std::size_t>(std::min<std::uint64_t>(piece, h.records - done));
    const auto bytes = static_cast<ssize_t>(count * sizeof(name_summary));
    whole = ::pread(fd, summaries.get(), static_cast<std::size_t>(bytes),
                    static_cast<off_t>(sizeof h + done * sizeof(name_summary))) == bytes;
    places.clear();
    for (std::size_t i = 0; whole && i < count; ++i) {
      const name_summary& s = summaries[i];
      if (!filter.passes(s.letters, s.start)) continue;
      const std::size_t length = s.start >> 24;
      // A place outside the names is passed over: the digest is ours, but
      // nothing read from a file is trusted with memory.
      if (s.place > names_bytes || names_bytes - s.place < name_head + length) continue;
      places.push_back({s.place, name_head + length});
    }
    if (whole) visit_places(fd, names_at, places, buffer.get(), visit);
    done += count;
  }
  ::close(fd);
  return whole;
}

// Writes the digest as the names go by: the summaries to the file, the
// names to a second file that is copied on after them at the end, each
// through a buffer; the whole replaces the old digest.
class digest_writer {
 public:
  digest_writer(const std::string& path, const digest_header& header)
      : path_(path),
        temporary_(path + ".new-" + std::to_string(::getpid())),
        names_file_(temporary_ + "-names"),
        header_(header) {
    fd_ = ::open(temporary_.c_str(), O_RDWR | O_CREAT | O_TRUNC | O_CLOEXEC | O_NOFOLLOW, 0600);
    names_fd_ =
        ::open(names_file_.c_str(), O_RDWR | O_CREAT | O_TRUNC | O_CLOEXEC | O_NOFOLLOW, 0600);
    ::unlink(names_file_.c_str());      // held open only
    summaries_.resize(sizeof header_);  // written last, once the counts are known
  }
  ~digest_writer() {
    if (names_fd_ >= 0) ::close(names_fd_);
    if (fd_ < 0) return;
    ::close(fd_);
    ::unlink(temporary_.c_str());
  }
  void add(std::string_view name, std::int32_t entry_position) {
    const name_summary s{letter_classes(name), summary_start(name),
                         static_cast<std::uint32_t>(names_bytes_)};
    if (names_bytes_ > 0xFFFF0000u) failed_ = true;  // places are 32 bits
    const auto* b = reinterpret_cast<const unsigned char*>(&s);
    summaries_.insert(summaries_.end(), b, b + sizeof s);
    const auto* p = reinterpret_cast<const unsigned char*>(&entry_position);
    names_.insert(names_.end(), p, p + name_head);
    names_.insert(names_.end(), name.begin(), name.end());
    names_bytes_ += name_head + name.size();
    ++header_.records;
    if (summaries_.size() >= (1 << 16)) failed_ |= !flush(fd_, summaries_);
    if (names_.size() >= (1 << 16)) failed_ |= !flush(names_fd_, names_);
  }
  void finish() {
    if (fd_ < 0 || names_fd_ < 0 || failed_ || !flush(fd_, summaries_) || !flush(names_fd_, names_))
      return;
    header_.bytes = header_.records * sizeof(name_summary) + names_bytes_;
    bool written =
        ::pwrite(fd_, &header_, sizeof header_, 0) == static_cast<ssize_t>(sizeof header_);
    std::vector<unsigned char> piece(1 << 16);
    for (off_t at = 0; written && at < static_cast<off_t>(names_bytes_);) {
      const ssize_t n = ::pread(names_fd_, piece.data(), piece.size(), at);
      written = n > 0 && ::write(fd_, piece.data(), static_cast<std::size_t>(n)) == n;
      at += n;
    }
    if (::close(fd_) == 0 && written && ::rename(temporary_.c_str(), path_.c_str()) == 0) {
      fd_ = -1;
      return;
    }
    fd_ = -1;
    ::unlink(temporary_.c_str());
  }

 private:
  static bool flush(int fd, std::vector<unsigned char>& buffer) {
    std::size_t done = 0;
    while (done < buffer.size()) {
      const ssize_t n = ::write(fd, buffer.data() + done, buffer.size() - done);
      if (n <= 0) return false;
      done += static_cast<std::size_t>(n);
    }
    buffer.clear();
    return true;
  }
  std::string path_, temporary_, names_file_;
  digest_header header_;
  int fd_ = -1, names_fd_ = -1;
  bool failed_ = false;
  std::uint64_t names_bytes_ = 0;
  std::vector<unsigned char> summaries_, names_;
};

// The cache directory and its parent, made private where they are new.
void make_cache_dir(const std::string& cache_dir) {
  const std::size_t slash = cache_dir.find_last_of('/');
  if (slash != std::string::npos && slash > 0) ::mkdir(cache_dir.substr(0, slash).c_str(), 0700);
  ::mkdir(cache_dir.c_str(), 0700);
}

}  // namespace

void visit_hint_names(text_file* index, const std::string& set_directory,
                      const std::string& cache_dir, const hint_filter& filter,
                      const std::function<void(const hint_name&)>& visit) {
  const summary_filter summary(filter);
  struct stat st;
  const bool digested =
      !cache_dir.empty() && text_file_status(index, st) && st.st_size <= digest_limit;
  const digest_header header = digested ? header_of(st) : digest_header{};
  const std::string path = digested ? digest_path(cache_dir, set_directory) : "";
  if (!path.empty() && read_digest(path, header, summary, visit)) return;
  if (!path.empty()) make_cache_dir(cache_dir);
  std::optional<digest_writer> writer;
  if (!path.empty()) writer.emplace(path, header);
  index_read record;
  while (read_record(index, record)) {
    const std::string_view name = listed_name(record.name, record.length);
    if (name.empty() || record.entry_position <= 0) continue;
    if (writer) writer->add(name, record.entry_position);
    if (summary.passes(letter_classes(name), summary_start(name)))
      visit({name, record.entry_position});
  }
  // A read that failed part way leaves the digest unmade.
  if (writer && at_end_of_file(index)) writer->finish();
}

}  // namespace nebhelp
