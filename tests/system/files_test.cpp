// Whole-file reads, plain and through zlib: every byte as stored, and a
// damaged or missing file, or one that is no regular file within the limit,
// as a failure at once, never as a shorter file.
#include "system/files.h"

#include <gtest/gtest.h>

#include <zlib.h>

#include <sys/stat.h>
#include <unistd.h>

#include <chrono>

#include "system/gzip_file.h"
#include "test_support.h"

namespace nebhelp {
namespace {

using testing::scratch_dir;
using testing::write_file;

const std::string text("line one\n\0\x1A\xFF end\n", 17);
// gzip of text.
const std::string packed(
    "\x1F\x8B\x08\x00\x00\x00\x00\x00\x02\x03\xCB\xC9\xCC\x4B\x55\xC8\xCF\x4B\xE5\x62\x90\xFA\xAF"
    "\x90\x9A\x97\xC2\x05\x00\x9F\x50\xBF\x6C\x11\x00\x00\x00",
    37);

TEST(read_whole_file, gives_every_byte_of_a_regular_file) {
  scratch_dir dir;
  write_file("f", text);
  diagnostics problems;
  EXPECT_EQ(read_whole_file("f", text.size(), problems), text) << "a file of just the limit";
  write_file("empty", "");
  EXPECT_EQ(read_whole_file("empty", 0, problems), "");
  EXPECT_TRUE(problems.empty()) << testing::text_of(problems);
  EXPECT_TRUE(read_whole_file("/proc/self/stat")) << "a file of the system, sized 0";
}

TEST(read_whole_file, refuses_at_once_what_is_no_regular_file_within_the_limit) {
  struct refusal {
    std::string name;
    std::size_t limit;
    std::string why;  // how the message begins
  };
  std::vector<refusal> cases = {
      {"missing", 100, "cannot be read: No such file or directory"},
      {"over_limit", text.size() - 1, "is too large (17 bytes, at most 16)"},
      // Sized 0 but holding more: the read stops at the limit.
      {"/proc/self/status", 10, "grew past 10 bytes while it was read"}};
  scratch_dir dir;
  write_file("over_limit", text);
  for (const testing::odd_file& odd : testing::odd_files) {
    testing::make_odd_file(odd.kind, odd.kind);
    cases.push_back({odd.kind, std::size_t{1} << 30, odd.why});
  }
  for (const refusal& c : cases) {
    diagnostics problems;
    const auto started = std::chrono::steady_clock::now();
    EXPECT_FALSE(read_whole_file(c.name, c.limit, problems)) << c.name;
    EXPECT_LT(std::chrono::steady_clock::now() - started, std::chrono::seconds(1)) << c.name;
    ASSERT_EQ(problems.size(), 1u) << c.name;
    EXPECT_EQ(problems[0].file, c.name);
    EXPECT_TRUE(problems[0].message.starts_with(c.why)) << problems[0].message;
  }
}

// The bindings' capture file: ours and private, or nothing; never removed.
TEST(read_private_file, gives_a_private_file_of_ours_whatever_its_mode) {
  scratch_dir dir;
  // As tmux writes it under the umasks 077, 022, 002 and 000: only the
  // directory keeps it private.
  for (const mode_t mode : {0600, 0644, 0664, 0666}) {
    write_file("capture", text);
    ::chmod("capture", mode);
    EXPECT_EQ(read_private_file(dir.path(), "capture", text.size()), text) << std::oct << mode;
    EXPECT_EQ(::access("capture", F_OK), 0) << "left where it was";
  }
}

TEST(read_private_file, refuses_at_once_what_is_not_a_private_file_of_ours) {
  scratch_dir dir;
  ::mkdir("open", 0755);
  ::chmod("open", 0755);
  write_file("open/capture", text);
  write_file("too_large", text);
  write_file("two_names", text);
  ::link("two_names", "other_name");
  ::symlink("too_large", "link");
  std::vector<std::pair<std::string, std::string>> cases = {
      {"missing", "capture"},     {dir.path(), "too_large"},         {dir.path(), "two_names"},
      {dir.path(), "link"},       {dir.path() + "/open", "capture"}, {"/proc/self", "status"},
      {"/nonexistent", "capture"}};
  if (::geteuid() == 0) {  // only root can give a file away
    write_file("foreign", text);
    ASSERT_EQ(::chown("foreign", 65534, 65534), 0);
    cases.push_back({dir.path(), "foreign"});
  }
  for (const testing::odd_file& odd : testing::odd_files) {
    testing::make_odd_file(odd.kind, odd.kind);
    cases.push_back({dir.path(), odd.kind});
  }
  for (const auto& [directory, name] : cases) {
    const auto started = std::chrono::steady_clock::now();
    EXPECT_FALSE(read_private_file(directory, name, text.size() - 1)) << directory << " " << name;
    EXPECT_LT(std::chrono::steady_clock::now() - started, std::chrono::seconds(1)) << name;
  }
  EXPECT_EQ(::access("open/capture", F_OK), 0) << "a directory open to others is left alone";
}

// A replaced file keeps the old one's permissions. A link is replaced, not
// what it points to, which lends it none and stays as it was.
TEST(replace_file, keeps_the_old_permissions_but_not_a_link_targets) {
  scratch_dir dir;
  struct umask_for_the_test {
    mode_t old = ::umask(027);
    ~umask_for_the_test() { ::umask(old); }
  } mask;
  write_file("target", "old");
  ::chmod("target", 0666);
  write_file("private", "old");
  ::chmod("private", 0600);
  ::symlink("target", "link");
  ::symlink("nowhere", "dangling");
  const std::pair<const char*, mode_t> cases[] = {
      {"new", 0640}, {"private", 0600}, {"link", 0640}, {"dangling", 0640}};
  for (const auto& [name, mode] : cases) {
    diagnostics problems;
    EXPECT_TRUE(replace_file(name, "new", problems)) << testing::text_of(problems);
    struct stat st = {};
    EXPECT_EQ(::lstat(name, &st), 0) << name;
    EXPECT_TRUE(S_ISREG(st.st_mode)) << name;
    EXPECT_EQ(st.st_mode & 07777, mode) << name;
  }
  struct stat st = {};
  EXPECT_EQ(::stat("target", &st), 0);
  EXPECT_EQ(st.st_mode & 07777, 0666u);
  EXPECT_EQ(testing::read_file("target"), "old");
}

// 100,000 zero bytes packed into about a hundred, as in a gzip bomb.
std::string zeros_packed() {
  const std::string zeros(100'000, '\0');
  scratch_dir dir;
  gzFile out = ::gzopen("zeros.gz", "wb9");
  ::gzwrite(out, zeros.data(), static_cast<unsigned>(zeros.size()));
  ::gzclose(out);
  return testing::read_file("zeros.gz");
}

TEST(read_gzip_file, unpacks_reads_plain_and_fails_on_damage) {
  struct gzip_case {
    const char* name;
    std::string stored;
    std::optional<std::string> read;
    std::size_t limit = 100;
  };
  const gzip_case cases[] = {
      {"packed", packed, text},
      {"packed_twice", packed + packed, text + text},
      {"plain", text, text},
      {"cut_short", packed.substr(0, 20), std::nullopt},
      {"bad_checksum", packed.substr(0, 29) + "\x00\x00\x00\x00" + packed.substr(33), std::nullopt},
      {"unpacks_past_the_limit", zeros_packed(), std::nullopt, 1000},
  };
  scratch_dir dir;
  for (const gzip_case& c : cases) {
    write_file(c.name, c.stored);
    diagnostics problems;
    EXPECT_EQ(read_gzip_file(c.name, c.limit, problems), c.read) << c.name;
    EXPECT_EQ(problems.size(), c.read ? 0u : 1u) << c.name;
  }
  diagnostics problems;
  testing::make_odd_file("fifo", "fifo");
  EXPECT_FALSE(read_gzip_file("fifo", 100, problems));
  EXPECT_FALSE(read_gzip_file("missing", 100, problems));
  EXPECT_EQ(problems.size(), 2u);
}

}  // namespace
}  // namespace nebhelp
