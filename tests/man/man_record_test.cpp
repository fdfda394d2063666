// The record of which page each entry comes from: read back as written, and
// refused for a help text that it was not written with.
#include "man/man_record.h"

#include <gtest/gtest.h>

#include <cstring>

namespace nebhelp {
namespace {

TEST(man_record, reads_back_for_its_own_text_only) {
  const std::string text = "#grep - print lines\nbody\n#grep -r: an option of grep(1)\n  -r\n";
  // file_sections runs parallel to names, one section per name, with "" where a name claims none,
  // as fgrep does here. The option entry has neither root nor sections, so empty fields must
  // survive the trip too.
  const std::vector<recorded_entry> entries = {
      {"grep(1)",
       false,
       true,
       4,
       {"grep", "egrep", "fgrep", "rgrep"},
       "/usr/share/man",
       {"1", "1", "", "8"}},
      {"grep(1)", true, false, 0, {"grep -r", "egrep -r"}, "", {}},
  };
  const std::string record = format_man_record(entries, text);
  std::vector<recorded_entry> back;
  std::string why;
  ASSERT_TRUE(parse_man_record(record, text, 2, back, why)) << why;
  ASSERT_EQ(back.size(), 2u);
  for (std::size_t i = 0; i < 2; ++i) {
    EXPECT_EQ(back[i].page, entries[i].page);
    EXPECT_EQ(back[i].option, entries[i].option);
    EXPECT_EQ(back[i].own_name, entries[i].own_name);
    EXPECT_EQ(back[i].listed, entries[i].listed);
    EXPECT_EQ(back[i].names, entries[i].names);
    EXPECT_EQ(back[i].root, entries[i].root);
    EXPECT_EQ(back[i].file_sections, entries[i].file_sections);
  }
  // A record of the first format, which knew no claims: a page claims its
  // own name as its file.
  const std::string mark = record.substr(0, record.find('\n'));
  // The first line of a record holds the format number and then what ties it to its text. Only the
  // number is exchanged here, so the older record still matches the text and its two rows get
  // parsed.
  const std::string first = "nebhelp-man pages 1" +
                            mark.substr(std::strlen("nebhelp-man pages 2")) +
                            "\ngrep(1)\to\t2\tgrep\tegrep\ngrep(1)\tx\t0\tgrep -r\n";
  ASSERT_TRUE(parse_man_record(first, text, 2, back, why)) << why;
  // back still holds the entries of the first parse; the exact lists show that the old names and
  // sections are replaced, not added to.
  EXPECT_EQ(back[0].names, (std::vector<std::string>{"grep", "egrep"}));
  EXPECT_EQ(back[0].file_sections, (std::vector<std::string>{"1", ""}));
  EXPECT_EQ(back[1].names, std::vector<std::string>{"grep -r"});
  const struct {
    const char* name;
    std::string record, text;
    std::size_t entries;
    const char* why;
  } refused[] = {
      {"another text", record, text + "more\n", 2, "was written with another help text"},
      {"text of another entry count", record, text, 3, "lists 2 entries for a help text of 3"},
      {"a line cut short", record.substr(0, record.find("\to\t")), text, 2, "line 2 is damaged"},
      {"no count", record.substr(0, record.rfind("\tx\t") + 3) + "many\n", text, 2,
       "line 3 is damaged"},
      {"empty", "", text, 2, "was written with another help text"},
  };
  for (const auto& r : refused) {
    EXPECT_FALSE(parse_man_record(r.record, r.text, r.entries, back, why)) << r.name;
    EXPECT_EQ(why, r.why) << r.name;
  }
}

}  // namespace
}  // namespace nebhelp
