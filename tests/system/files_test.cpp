// Whole-file reads, plain and through zlib: every byte as stored, and a
// damaged or missing file as a failure, never as a shorter file.
#include "system/files.h"

#include <gtest/gtest.h>

#include <cerrno>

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

TEST(read_whole_file, gives_every_byte_or_fails_with_errno) {
  scratch_dir dir;
  write_file("f", text);
  EXPECT_EQ(read_whole_file("f"), text);
  write_file("empty", "");
  EXPECT_EQ(read_whole_file("empty"), "");
  errno = 0;
  EXPECT_FALSE(read_whole_file("missing"));
  EXPECT_EQ(errno, ENOENT);
}

TEST(read_gzip_file, unpacks_reads_plain_and_fails_on_damage) {
  struct gzip_case {
    const char* name;
    std::string stored;
    std::optional<std::string> read;
  };
  const gzip_case cases[] = {
      {"packed", packed, text},
      {"plain", text, text},
      {"cut_short", packed.substr(0, 20), std::nullopt},
      {"bad_checksum", packed.substr(0, 29) + "\x00\x00\x00\x00" + packed.substr(33), std::nullopt},
  };
  scratch_dir dir;
  for (const gzip_case& c : cases) {
    write_file(c.name, c.stored);
    EXPECT_EQ(read_gzip_file(c.name), c.read) << c.name;
  }
  EXPECT_FALSE(read_gzip_file("missing"));
}

}  // namespace
}  // namespace nebhelp
