// The info reader on manuals made for its edge cases (tests/fixtures/info,
// written by make.py there): split manuals, no tag table, index entries that
// lead nowhere, quoted node names, and headers it cannot read.
#include "info/info_manual.h"

#include <gtest/gtest.h>

#include "system/gzip_file.h"
#include "test_support.h"

namespace nebhelp {
namespace {

// Feeds manuals to the reader as lists of named byte strings, from fixtures or written in place,
// and checks the nodes, names and problems that come out. The helpers flatten the result into
// plain lists, so one comparison covers content, order and absence of extras. Defects do not stop
// the reader: it leaves out the bad piece, adds a message to the manual's problems and goes on.
const std::string fixtures = NEBHELP_SOURCE_DIR "/tests/fixtures/info/";

// Plain and packed files go through the same call. One that cannot be read fails the test but
// still gets an entry with no bytes, so the files after it keep their positions, which nodes refer
// to by number.
std::vector<info_file> files_of(const std::vector<std::string>& names) {
  std::vector<info_file> out;
  for (const std::string& name : names) {
    diagnostics problems;
    const auto bytes = read_gzip_file(fixtures + name, 1 << 20, problems);
    EXPECT_TRUE(bytes) << name;
    out.push_back({name, bytes.value_or("")});
  }
  return out;
}

std::vector<std::string> node_names(const info_manual& m) {
  std::vector<std::string> out;
  for (const info_node& n : m.nodes)
    out.push_back(n.name);
  return out;
}

// Each name and the name of the node it leads to.
std::vector<std::pair<std::string, std::string>> leads(const info_manual& m,
                                                       const std::vector<info_name>& names) {
  // A name holds its node as an index into m.nodes. With at(), an index out of range throws and
  // fails the test instead of reading past the end.
  std::vector<std::pair<std::string, std::string>> out;
  for (const info_name& n : names)
    out.emplace_back(n.name, m.nodes.at(n.node).name);
  return out;
}

std::vector<std::string> messages(const info_manual& m) {
  std::vector<std::string> out;
  for (const diagnostic& d : m.problems)
    out.push_back(d.file + ": " + d.message);
  return out;
}

using leads_to = std::vector<std::pair<std::string, std::string>>;

// The main file's table gives the parts in order, and the files must be handed over in that order
// after it. The table says "split.info-2" although the file on disk is packed and ends in ".gz".
TEST(read_info_manual, joins_a_split_manual_by_its_indirect_table) {
  const auto main = files_of({"split.info"});
  const std::vector<std::string> parts = info_parts(main[0].bytes);
  ASSERT_EQ(parts, (std::vector<std::string>{"split.info-1", "split.info-2"}));
  const info_manual m =
      read_info_manual("split", files_of({"split.info", "split.info-1", "split.info-2.gz"}));
  EXPECT_EQ(messages(m), std::vector<std::string>{});
  EXPECT_EQ(m.coding, "utf-8");
  EXPECT_EQ(node_names(m),
            (std::vector<std::string>{"Top", "Invoking splitcmd", "Option list", "Index"}));
  // Counted in the list of files passed in: 0 is split.info, 1 the first part, 2 the second, where
  // the index lies.
  EXPECT_EQ(m.nodes[3].file, 2u);
  EXPECT_TRUE(m.nodes[3].index);
  EXPECT_EQ(leads(m, m.directory), (leads_to{{"Split", "Top"}, {"splitcmd", "Invoking splitcmd"}}));
  // The anchor "quiet" lies in "Option list", as the tag table places it; a
  // term two nodes share goes to the first in the manual's order; "<1>" is
  // the same term again.
  EXPECT_EQ(leads(m, m.terms), (leads_to{{"-q", "Option list"},
                                         {"-v", "Option list"},
                                         {"options", "Invoking splitcmd"},
                                         {"splitcmd", "Invoking splitcmd"}}));
  EXPECT_EQ(m.nodes[1].description, "How to run it.");
  EXPECT_EQ(m.nodes[2].description, "Each option.");
}

// A single bad index entry is quoted in full, while several in one node are gathered into one
// message with their number and an example. The Latin-1 name keeps its raw byte 0xE9, as the
// reader does not convert text.
TEST(read_info_manual, says_what_it_cannot_follow) {
  struct row {
    const char* file;
    std::vector<std::string> nodes;
    leads_to terms;
    std::vector<std::string> messages;
  };
  const row rows[] = {
      {"notags.info",
       {"Top", "First", "Second", "Index"},
       {{"first-word", "First"}, {"second-word", "Second"}},
       // Without a tag table no anchor is known.
       {"notags.info: node 'Index': the entry 'somewhere' names 'an-anchor', which is no node or "
        "anchor of the manual; left out"}},
      {"missing.info",
       {"Top", "Here", "Index"},
       {{"here", "Here"}},
       {"missing.info: the tag table names node 'Gone', which the manual's files do not hold",
        "missing.info: node 'Index': 2 entries name no node or anchor of the manual, such as "
        "'ghost' (for 'Nowhere'); left out"}},
      {"latin.info", {"Top", "Caf\xE9, bar"}, {}, {}},
  };
  for (const row& r : rows) {
    SCOPED_TRACE(r.file);
    const info_manual m = read_info_manual("m", files_of({r.file}));
    EXPECT_EQ(node_names(m), r.nodes);
    EXPECT_EQ(leads(m, m.terms), r.terms);
    EXPECT_EQ(messages(m), r.messages);
  }
}

TEST(read_info_manual, reads_what_is_written_by_hand) {
  // The literals are broken after \x7f because the "a" that follows is itself a hexadecimal digit
  // and would be taken into the escape. The 0x7F bytes quote a node name, which lets "a: b" hold a
  // colon that would otherwise end it.
  const std::string manual =
      "\x1f\nFile: x,  Node: Top,  Up: (dir)\n\nTop text.\n\n* Menu:\n\n"
      "* \x7f"
      "a: b\x7f::   Quoted.\n"
      "* Label: Other.   Through a label.\n"
      "* Outside: (other)Node.   Another manual's.\n"
      "\x1f\nFile: x,  Node: \x7f"
      "a: b\x7f,  Up: Top\n\nA and b.\n"
      "\x1f\nFile: x,  Node: Other,  Up: Top\n\nOther text.\n"
      "\x1f\nFile: x,  Up: Top\n\nA header without a node.\n"
      "\x1f\nFile: x,  Node: Other,  Up: Top\n\nOther again.\n"
      "\x1f\nFile: x,  Node: Concept Index,  Up: Top\n\n* Menu:\n\n"
      "* : (label) command:          Other.    (line 3)\n"
      "* abc:                        (other)Node.\n"
      "* x.y, z:                     \x7f"
      "a: b\x7f.   (line 1)\n";
  const info_manual m = read_info_manual("x", {{"x.info", manual}});
  // Of six headers four give nodes: one names no node and one repeats "Other".
  EXPECT_EQ(node_names(m), (std::vector<std::string>{"Top", "a: b", "Other", "Concept Index"}));
  EXPECT_EQ(m.nodes[1].description, "Quoted.");
  // The menu item's label is only what a reader sees; the description goes to the node named after
  // it.
  EXPECT_EQ(m.nodes[2].description, "Through a label.");
  // Without the marks of newer manuals, a node named as an index is one.
  EXPECT_TRUE(m.nodes[3].index);
  // The entry "abc" is missing because it leads into another manual. That is no defect, so no
  // message is expected for it either.
  EXPECT_EQ(leads(m, m.terms), (leads_to{{": (label) command", "Other"}, {"x.y, z", "a: b"}}));
  EXPECT_EQ(messages(m),
            (std::vector<std::string>{
                "x.info: a node whose header names no node, after node 'Other'; left out",
                "x.info: node 'Other' comes twice; the second is left out"}));
  // The first "Other" wins, and its text starts with the blank line after the header.
  EXPECT_EQ(m.nodes[2].text, "\nOther text.\n");
}

// A name with a slash is dropped whether relative or absolute, and the rest of the table still
// counts: of four entries the first and last remain, without their offsets. A file with no such
// table gives an empty list.
TEST(info_parts, leaves_out_parts_named_with_a_folder) {
  const std::string main =
      "\x1f\nIndirect:\nm.info-1: 10\n../../etc/passwd: 20\n/etc/x: 30\n"
      "m.info-2: 40\n\x1f\nTag Table:\n";
  EXPECT_EQ(info_parts(main), (std::vector<std::string>{"m.info-1", "m.info-2"}));
  EXPECT_EQ(info_parts("\x1f\nFile: m,  Node: Top\n"), std::vector<std::string>{});
}

// Text without a node separator is not an exception but an empty manual with one message, so a
// caller has to look at the nodes.
TEST(read_info_manual, gives_no_node_for_what_is_no_manual) {
  const info_manual m = read_info_manual("x", {{"x.info", "just some text\n"}});
  EXPECT_TRUE(m.nodes.empty());
  EXPECT_EQ(messages(m), std::vector<std::string>{"x.info: no node: not an info manual"});
}

}  // namespace
}  // namespace nebhelp
