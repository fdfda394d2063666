// The window's text handed from screen's key to the help through the key's
// pipes: screen writes it by the pipe's name, the help takes it by what it
// is handed, and the key ends once the help has it, or at its deadline.
#include "hosts/screen_pipe.h"

#include <fcntl.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "system/clock.h"

namespace nebhelp {
namespace {

// Writes as screen's hardcopy does: opens the name, writes, closes; false
// where the pipe would make it wait.
bool write_as_screen(const std::string& path, const std::string& text) {
  const int fd = ::open(path.c_str(), O_WRONLY | O_TRUNC | O_NONBLOCK);
  if (fd < 0) return false;
  const bool all = ::write(fd, text.data(), text.size()) == static_cast<ssize_t>(text.size());
  ::close(fd);
  return all;
}

// The source's fields: the process, then the text's descriptor and inode,
// then the other pipe's.
std::vector<std::string> fields_of(const std::string& source) {
  std::vector<std::string> out;
  std::size_t start = 0;
  for (std::size_t end; (end = source.find(':', start)) != std::string::npos; start = end + 1)
    out.push_back(source.substr(start, end - start));
  out.push_back(source.substr(start));
  return out;
}

std::string with_field(const std::string& source, std::size_t field, const std::string& value) {
  std::vector<std::string> fields = fields_of(source);
  fields.at(field) = value;
  std::string out = fields[0];
  for (std::size_t i = 1; i < fields.size(); ++i)
    out += ":" + fields[i];
  return out;
}

TEST(screen_pipe, the_help_takes_the_whole_text_and_the_key_ends) {
  screen_pipes key;
  // A window of 100x30 at four bytes a cell, held with no reader yet.
  const std::string window(30 * (4 * 100 + 1), 'x');
  ASSERT_TRUE(make_screen_pipes(key, window.size()));
  ASSERT_TRUE(write_as_screen(screen_text_path(key), window)) << "screen would wait";
  // All of it, though the key still holds the pipe open.
  EXPECT_EQ(take_screen_text(screen_text_source(key), window.size()), window);
  const long long start = monotonic_ms();
  EXPECT_TRUE(wait_text_taken(key, start + 5000));
  EXPECT_LT(monotonic_ms() - start, 1000);
}

// Where the key ended before the help took the text, screen's text is whole
// in the pipe still, if the help could open it.
TEST(screen_pipe, the_text_outlives_the_key_that_held_it) {
  screen_pipes key;
  ASSERT_TRUE(make_screen_pipes(key, 100));
  ASSERT_TRUE(write_as_screen(screen_text_path(key), "line\n"));
  const std::string source = screen_text_source(key);
  ::close(key.text_out);
  ::close(key.taken_out);
  key.text_out = key.taken_out = -1;
  EXPECT_EQ(take_screen_text(source, 100), "line\n");
}

TEST(screen_pipe, a_text_past_the_limit_is_none) {
  screen_pipes key;
  ASSERT_TRUE(make_screen_pipes(key, 100));
  ASSERT_TRUE(write_as_screen(screen_text_path(key), "line\n"));
  EXPECT_EQ(take_screen_text(screen_text_source(key), 4), std::nullopt);
}

// A source that does not name the key's pipes gives nothing and tells the
// key nothing: a process number used again, a descriptor that is not the
// pipe, or words that are not a source.
TEST(screen_pipe, takes_only_the_pipes_it_is_handed) {
  screen_pipes key, other;
  ASSERT_TRUE(make_screen_pipes(key, 100));
  ASSERT_TRUE(make_screen_pipes(other, 100));
  ASSERT_TRUE(write_as_screen(screen_text_path(key), "line\n"));
  const std::string source = screen_text_source(key);
  const std::vector<std::string> others = fields_of(screen_text_source(other));
  for (const std::string& bad : {
           with_field(source, 1, others[1]),  // another pipe where the text's was
           with_field(source, 2, others[2]),
           with_field(source, 1, "0"),  // standard input
           with_field(source, 0, "1"),  // another process
           with_field(source, 1, "x"),
           source + ":1",
           source + ":",
           source.substr(0, source.rfind(':')),
           std::string(),
       })
    EXPECT_EQ(take_screen_text(bad, 100), std::nullopt) << bad;
  const long long start = monotonic_ms();
  EXPECT_FALSE(wait_text_taken(key, start + 100)) << "no help told the key";
  EXPECT_GE(monotonic_ms() - start, 100);
  EXPECT_LT(monotonic_ms() - start, 1000) << "the key ends at its deadline";
}

}  // namespace
}  // namespace nebhelp
