// The help pair is written as one: a failure at any step leaves the old
// NEBHELP.TXT and NEBHELP.IDX as they were and no temporary file beside them.
#include "authoring/help_pair.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <set>

#include "lookup/sorted_index.h"
#include "services/text_file.h"
#include "system/files.h"
#include "test_support.h"

namespace nebhelp {
namespace {

using testing::read_file;
using testing::scratch_dir;
using testing::write_file;

// Runs write_help_pair once for each row of a table, in a fresh scratch directory where the row's
// old files or directories have been set up. The outcome is judged by the return value, the
// diagnostics joined into one string, the set of names in the directory and the contents of the
// pair. files_here supplies that set, so a left-over temporary file shows up as one name too many.
// After a success the sorted index is searched as well.
std::set<std::string> files_here() {
  std::set<std::string> names;
  for (const auto& item : std::filesystem::directory_iterator("."))
    names.insert(item.path().filename().string());
  return names;
}

const std::string new_text = "#strcpy - copy a string\nCopies it.\n";
const std::string new_index = "strcpy\n0\n";
// Differs from the new pair in both files, so the contents alone tell which pair is on disk.
const std::string old_text = "#old - the old entry\n", old_index = "old\n0\n";

TEST(write_help_pair, replaces_the_pair_or_leaves_it_whole) {
  // A directory at a target name makes its replacement fail with "Is a directory", whoever runs
  // the test.
  enum kind { none, old_file, folder };
  struct row {
    const char* what;
    kind text, index;  // what is there before
    bool written;
    const char* message;    // the diagnostic, if any, as "FILE: message"
    std::size_t bytes = 0;  // the new text's, when padded to more
  };
  const row rows[] = {
      {"no pair yet", none, none, true, ""},
      {"an old pair", old_file, old_file, true, ""},
      {"the index a directory", old_file, folder, false,
       "NEBHELP.IDX: cannot replace: Is a directory; "
       "NEBHELP.TXT and NEBHELP.IDX are left as they were"},
      {"the index a directory, no text", none, folder, false,
       "NEBHELP.IDX: cannot replace: Is a directory; "
       "NEBHELP.TXT and NEBHELP.IDX are left as they were"},
      {"the text a directory", folder, old_file, false,
       "NEBHELP.TXT: cannot replace: Is a directory"},
      {"a text past what index numbers reach", old_file, old_file, false,
       "NEBHELP.TXT: would be too large (100000001 bytes, more than the 100000000 that an index "
       "number of 8 "
       "digits can reach); split it into help sets of that size or less; NEBHELP.TXT and "
       "NEBHELP.IDX are left as they were",
       100'000'001},
  };
  for (const row& r : rows) {
    SCOPED_TRACE(r.what);
    scratch_dir dir;
    auto make = [](kind k, const char* name, const std::string& bytes) {
      if (k == old_file) write_file(name, bytes);
      if (k == folder) ::mkdir(name, 0755);
    };
    make(r.text, "NEBHELP.TXT", old_text);
    make(r.index, "NEBHELP.IDX", old_index);
    help_pair written;
    diagnostics problems;
    std::string text = new_text;
    // Pads after the last line feed, so the text still has its one entry and only its size, one
    // byte past 100,000,000, can be refused.
    if (r.bytes) text.resize(r.bytes, 'x');
    EXPECT_EQ(write_help_pair(text, written, problems), r.written);
    std::string message;
    // No separator goes between diagnostics, so a second one would spoil the exact comparison
    // below.
    for (const diagnostic& d : problems)
      message += (d.file.empty() ? "" : d.file + ": ") + d.message;
    EXPECT_EQ(message, r.message);
    std::set<std::string> expected = {"NEBHELP.TXT", "NEBHELP.IDX"};
    // A failed write must not create a text where there was none. The index needs no such line,
    // since each failing row has something at its name.
    if (!r.written && r.text == none) expected.erase("NEBHELP.TXT");
    if (r.written) expected.insert("NEBHELP.SDX");
    EXPECT_EQ(files_here(), expected);
    if (r.written) {  // the sorted index of the new index, which lookups use
      text_file* index = open_text_file(index_file_name);
      index_read record;
      EXPECT_EQ(find_sorted(index, "strcpy", record), sorted_answer::found);
      // The record's number 0 is the place of the "#"; the entry position is one further on, where
      // the title starts.
      EXPECT_EQ(record.entry_position, 1);
      close_text_file(index);
    }
    // A row with nothing there before and a failed write matches no branch; the directory listing
    // above has already shown the name absent.
    auto holds = [&](kind k, const char* name, const std::string& before,
                     const std::string& after) {
      if (r.written) {
        EXPECT_EQ(read_file(name), after) << name;
      } else if (k == folder) {
        EXPECT_TRUE(std::filesystem::is_directory(name)) << name;
      } else if (k == old_file) {
        EXPECT_EQ(read_file(name), before) << name;
      }
    };
    holds(r.text, "NEBHELP.TXT", old_text, new_text);
    holds(r.index, "NEBHELP.IDX", old_index, new_index);
  }
}

}  // namespace
}  // namespace nebhelp
