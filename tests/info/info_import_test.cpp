// The info set from folders of manuals: which node each name leads to when
// manuals share it, the manuals found and left out, the old set kept or
// added to, and a set with every line whole and no control byte.
#include "info/info_import.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <map>

#include "authoring/entry_lines.h"
#include "authoring/help_scan.h"
#include "test_support.h"

namespace nebhelp {
namespace {

using testing::names_and_titles;
using testing::read_file;
using testing::scratch_dir;
using testing::write_file;

// Runs the importer on small manuals, made on the spot or taken from fixtures, and judges it by
// the help set it leaves behind as well as by its report. Each import test makes a scratch folder
// first, because the set is written to and read from the current folder. Messages come in separate
// lists: problems for what makes the call fail, left_out for manuals skipped, notes for defects in
// manuals that were still read. The last two tests check the folder list and the manual names
// without importing.
const std::string fixtures = NEBHELP_SOURCE_DIR "/tests/fixtures/info";

// A manual of one file: a preamble with directory entries, then its nodes,
// "NAME\nTEXT" each, and an index of terms "TERM=NODE" as the last, each at
// line 1 of its node, or "TERM=NODE@N" at line N, "TERM=NODE@@N" with the
// line on the next line of the index, as a long entry wraps.
std::string manual(const std::string& name, const std::vector<std::string>& directory,
                   const std::vector<std::string>& nodes, const std::vector<std::string>& terms) {
  std::string out = "This is " + name + ".info.\n\nSTART-INFO-DIR-ENTRY\n";
  for (const std::string& d : directory)
    out += "* " + d + "\n";
  out += "END-INFO-DIR-ENTRY\n";
  for (const std::string& n : nodes)
    out += "\x1f\nFile: " + name + ".info,  Node: " + n.substr(0, n.find('\n')) + ",  Up: Top\n\n" +
           n.substr(n.find('\n') + 1) + "\n";
  out += "\x1f\nFile: " + name + ".info,  Node: Index,  Up: Top\n\n";
  out += std::string("\0\b[index\0\b]\n* Menu:\n\n", 20);
  for (const std::string& t : terms) {
    const std::string target = t.substr(t.find('=') + 1);
    const std::size_t at = target.find('@');
    const bool wraps = target.find("@@") != std::string::npos;
    const std::string line = at == std::string::npos ? "1" : target.substr(target.rfind('@') + 1);
    out += "* " + t.substr(0, t.find('=')) + ":   " + target.substr(0, at) + "." +
           (wraps ? "\n                  " : "  ") + "(line " + line + ")\n";
  }
  return out;
}

// Keeps just the last part of each path, so the expected text does not depend on where the scratch
// folder lies. A diagnostic without a file gives a line that begins with ": ".
std::string messages(const diagnostics& list) {
  std::string out;
  for (const diagnostic& d : list)
    out += std::filesystem::path(d.file).filename().string() + ": " + d.message + "\n";
  return out;
}

// Three sources compete for a name: a directory entry beats an index term, and among equals the
// manual first by name wins. "Other" loses the term "shared" to aaa and so falls back on its own
// name, while "Using tools" already has a term and gets no entry under its own.
TEST(import_info_manuals, names_nodes_by_directory_index_and_own_name) {
  scratch_dir dir;
  std::filesystem::create_directory("info");
  // "aaa" comes first by name, but a directory entry of "bbb" wins "tool"
  // over its index term.
  write_file("info/aaa.info",
             manual("aaa", {},
                    {"Top\nAaa.", "Using tools\nWhere tool is used.", "Not in the index\nText.",
                     "A node whose name is longer than thirty characters\nText."},
                    {"tool=Using tools", "shared=Using tools"}));
  write_file("info/bbb.info", manual("bbb", {"tool: (bbb)Invoking tool.   Running it."},
                                     {"Top\nBbb.", "Invoking tool\nHow to run it.", "Other\nText."},
                                     {"shared=Other", "option=Invoking tool"}));
  std::filesystem::create_symlink("bbb.info", "info/ccc.info");  // the same manual again
  // These bytes are no xz data, so the message expected below can come only from the file's name.
  write_file("info/zzz.info.xz", "not read");
  std::filesystem::create_directory("set");
  // From here on a relative "info" would no longer be found, which is why the import gets the
  // folder by its full path.
  ASSERT_EQ(::chdir("set"), 0);
  info_import_report report;
  diagnostics problems;
  ASSERT_TRUE(import_info_manuals({.folders = {dir.path() + "/info"}}, report, problems))
      << messages(problems);
  EXPECT_EQ(report.manuals, 2u);
  // The two manuals hold 5 and 4 nodes with their indexes. Two of the 9 get no name and are not
  // counted, which leaves 7.
  EXPECT_EQ(report.nodes, 7u);
  EXPECT_EQ(report.unnamed, 2u);  // the node with the long name, and bbb's Index
  EXPECT_EQ(messages(report.left_out),
            "zzz.info.xz: packed with xz, which nebhelp-info does not unpack; left out\n");
  const std::map<std::string, std::string> expected = {
      {"aaa", "(aaa)Top"},
      {"bbb", "(bbb)Top"},
      {"tool", "(bbb)Invoking tool"},
      {"shared", "(aaa)Using tools"},
      {"option", "(bbb)Invoking tool"},
      {"Not in the index", "(aaa)Not in the index"},
      {"Other", "(bbb)Other"},
      // Index nodes have their own names; the second manual's is taken.
      {"Index", "(aaa)Index"},
  };
  EXPECT_EQ(names_and_titles(), expected);
}

TEST(import_info_manuals, reads_the_fixtures_into_whole_lines) {
  scratch_dir dir;
  info_import_report report;
  diagnostics problems;
  ASSERT_TRUE(import_info_manuals({.folders = {fixtures}}, report, problems)) << messages(problems);
  // The split manual counts once, however many part files it has.
  EXPECT_EQ(report.manuals, 4u);
  EXPECT_EQ(messages(report.notes),
            "latin.info: 5 control bytes dropped\n"
            "missing.info: the tag table names node 'Gone', which the manual's files do not hold\n"
            "missing.info: node 'Index': 2 entries name no node or anchor of the manual, such as "
            "'ghost' (for 'Nowhere'); left out\n"
            "notags.info: node 'Index': the entry 'somewhere' names 'an-anchor', which is no node "
            "or anchor of the manual; left out\n");
  const std::string text = read_file("NEBHELP.TXT");
  // Steps from line break to line break. A last line without one fails the assertion, which also
  // keeps the loop from running on with npos.
  for (std::size_t at = 0; at < text.size();) {
    const std::size_t end = text.find('\n', at);
    ASSERT_NE(end, std::string::npos);
    const std::string line = text.substr(at, end - at);
    // A header line may be one longer than a title because of its '#'. On an empty line, line[0]
    // is the string's terminating zero, so reading it is allowed.
    EXPECT_LE(line.size(), line[0] == '#' ? longest_title + 1 : longest_shown_line) << line;
    // The cast matters where char is signed: code page 437 letters such as 0x82 would be negative
    // there and pass for control bytes.
    for (const char c : line)
      EXPECT_FALSE(static_cast<unsigned char>(c) < 0x20 || c == 0x7F) << line;
    at = end + 1;
  }
  const auto names = names_and_titles();
  EXPECT_EQ(names.at("-q"), "(split)Option list - Each option.");
  EXPECT_EQ(names.at("splitcmd"), "(split)Invoking splitcmd - How to run it.");
}

TEST(import_info_manuals, fails_on_what_was_named_and_keeps_the_old_pair) {
  scratch_dir dir;
  std::filesystem::create_directory("info");
  // A split manual one of whose parts is gone: what is there is read.
  std::filesystem::copy(fixtures + "/split.info", "info/split.info");
  std::filesystem::copy(fixtures + "/split.info-1", "info/split.info-1");
  testing::write_old_pair();
  const std::string folder = dir.path() + "/info";
  info_import_report report;
  diagnostics problems;
  EXPECT_TRUE(import_info_manuals({.manuals = {"split"}, .folders = {folder}}, report, problems));
  EXPECT_NE(messages(report.notes).find("split.info-2: "), std::string::npos);
  EXPECT_NE(messages(report.notes).find("; the nodes of this part are left out"),
            std::string::npos);
  EXPECT_EQ(report.nodes, 2u);  // Top and Invoking splitcmd
  // A manual named that is not there, alone or beside one that is: the old pair stays.
  for (const std::vector<std::string>& manuals :
       {std::vector<std::string>{"nosuch"}, {"split", "nosuch"}}) {
    testing::write_old_pair();
    report = {};
    problems.clear();
    EXPECT_FALSE(import_info_manuals({.manuals = manuals, .folders = {folder}}, report, problems));
    EXPECT_EQ(messages(problems),
              "nosuch: no such manual in the info folders\n"
              ": a manual named cannot be imported; NEBHELP.TXT and NEBHELP.IDX are left as "
              "they were\n");
    EXPECT_EQ(read_file("NEBHELP.TXT"), testing::old_text) << manuals.size();
    EXPECT_EQ(report.nodes, 0u);
  }
}

// The second import finds the first one's set in the current folder. "splitcmd" comes from the new
// manual and "first-word" from the one kept, and the report counts both.
TEST(import_info_manuals, adds_a_manual_named_to_those_of_the_set) {
  scratch_dir dir;
  info_import_report report;
  diagnostics problems;
  ASSERT_TRUE(
      import_info_manuals({.manuals = {"notags"}, .folders = {fixtures}}, report, problems));
  report = {};
  ASSERT_TRUE(import_info_manuals(
      {.manuals = {"split"}, .folders = {fixtures}, .keep_others = true}, report, problems));
  EXPECT_EQ(report.manuals, 2u);
  const auto names = names_and_titles();
  EXPECT_TRUE(names.contains("splitcmd"));
  EXPECT_TRUE(names.contains("first-word"));
  // Without keep_others the set holds what was named alone.
  report = {};
  ASSERT_TRUE(import_info_manuals({.manuals = {"split"}, .folders = {fixtures}}, report, problems));
  EXPECT_EQ(report.manuals, 1u);
}

TEST(import_info_manuals, gives_the_python_manual_the_names_a_programmer_types) {
  scratch_dir dir;
  std::filesystem::create_directory("info");
  // A few nodes and index lines as the Python library's manual has them: a
  // module's first term leads to the tutorial, the node that heads it comes
  // later; bytes' join and split come before str's in the index.
  const std::vector<std::string> nodes = {
      "Top\nThe library.",
      "Saving structured data with json\nimport json",
      "Built-in Functions\nThe functions.\n\n -- Function: abs (x)\n\n     The absolute value.\n\n"
      " -- Function: print (*objects)\n\n     Prints them.",
      "Bytes and Bytearray Operations\nbytes.join(iterable)",
      "String Methods<2>\nstr.join(iterable)",
      "Mapping Types \u2014 dict\nclass dict(**kwargs)\n\n     -- Method: items ()\n\n"
      "          The dictionary's items.",
      "os path \u2014 Common pathname manipulations\nos.path.join(path, *paths)",
      "json \u2014 JSON encoder and decoder\njson.loads(s)",
  };
  write_file("info/python3.11.info",
             manual("python3.11", {}, nodes,
                    {"built-in function; abs=Saving structured data with json",
                     "built-in function; abs()=Built-in Functions@5",
                     "built-in function; print()=Built-in Functions@@9",
                     "items() (dict method)=Mapping Types \u2014 dict@5",
                     "join() (bytes method)=Bytes and Bytearray Operations",
                     "join() (in module os.path)=os path \u2014 Common pathname manipulations",
                     "join() (str method)=String Methods<2>",
                     "loads() (in module json)=json \u2014 JSON encoder and decoder",
                     "module; json=Saving structured data with json",
                     "module; json <1>=json \u2014 JSON encoder and decoder",
                     "split() (bytes method)=Bytes and Bytearray Operations",
                     "split() (str method)=String Methods<2>"}));
  write_file("info/python3.9.info", manual("python3.9", {}, {"Top\nOlder."}, {}));
  write_file("info/other.info", manual("other", {}, {"Top\nOther."}, {}));
  const std::vector<std::string> folders{dir.path() + "/info"};
  EXPECT_EQ(python_manual(folders), "python3.11");
  info_import_report report;
  diagnostics problems;
  ASSERT_TRUE(
      import_info_manuals({.manuals = {"python3.11"}, .folders = folders}, report, problems))
      << messages(problems);
  const auto names = names_and_titles();
  const std::pair<const char*, const char*> cases[] = {
      // A name told of inside a node leads to its own part of it.
      {"print", "(python3.11)print (*objects)"},
      {"abs", "(python3.11)abs (x)"},
      {"os.path.join", "(python3.11)os path -- Common pathname manipulations"},
      {"join", "(python3.11)String Methods<2>"},
      {"str.join", "(python3.11)String Methods<2>"},
      {"bytes.join", "(python3.11)Bytes and Bytearray Operations"},
      {"split", "(python3.11)String Methods<2>"},
      // Its own part, titled with the class that the line leaves out.
      {"dict.items", "(python3.11)dict.items ()"},
      {"items", "(python3.11)dict.items ()"},
      {"json", "(python3.11)json -- JSON encoder and decoder"},
      {"json.loads", "(python3.11)json -- JSON encoder and decoder"},
  };
  for (const auto& [name, title] : cases) {
    ASSERT_TRUE(names.contains(name)) << name;
    EXPECT_EQ(names.at(name), title) << name;
  }
  EXPECT_TRUE(names.contains("Built-in Functions")) << "the node itself stays whole";
  // The info set of a plain run leaves the Python manuals to their own set.
  report = {};
  ASSERT_TRUE(import_info_manuals({.folders = folders, .python_apart = true}, report, problems));
  EXPECT_EQ(report.manuals, 1u);
  EXPECT_TRUE(names_and_titles().contains("other"));
  EXPECT_EQ(python_manual({dir.path() + "/none"}), "");
}

TEST(import_info_manuals, leaves_out_a_manual_past_its_deadline) {
  scratch_dir dir;
  std::filesystem::create_directory("info");
  // Big enough to take well over a second whole, so that no machine imports
  // it within the deadline, which the one-node manual meets on any.
  std::vector<std::string> nodes = {"Top\nBig."};
  for (int i = 0; i < 80'000; ++i)
    nodes.push_back("Node " + std::to_string(i) + "\n" + std::string(200, 'x'));
  write_file("info/big.info", manual("big", {}, nodes, {}));
  write_file("info/small.info", manual("small", {}, {"Top\nSmall."}, {}));
  info_import_report report;
  diagnostics problems;
  ASSERT_TRUE(import_info_manuals({.folders = {dir.path() + "/info"}, .deadline_ms = 100}, report,
                                  problems))
      << messages(problems);
  EXPECT_EQ(messages(report.left_out), "big.info: did not finish within 100 ms; left out\n");
  EXPECT_EQ(report.manuals, 1u);
}

TEST(import_info_manuals, reads_each_part_once_within_the_byte_limit) {
  // A table that names one part 40 times once read it 40 times over, past
  // any limit; its nodes came twice and more.
  scratch_dir dir;
  std::filesystem::create_directory("info");
  const std::string one = "\x1f\nFile: parts.info,  Node: Top,  Up: (dir)\n\nTop text.\n" +
                          std::string("\x1f\nFile: parts.info,  Node: One,  Up: Top\n\n") +
                          std::string(1000, 'o') + "\n";
  const std::string two =
      "\x1f\nFile: parts.info,  Node: Two,  Up: Top\n\n" + std::string(1000, 't') + "\n";
  std::string table = "\x1f\nIndirect:\n";
  for (int i = 0; i < 40; ++i)
    table += "parts.info-1: 100\n";
  table += "parts.info-2: 2000\n";
  const std::string main = "This is parts.info.\n" + table;
  write_file("info/parts.info", main);
  write_file("info/parts.info-1", one);
  write_file("info/parts.info-2", two);
  const std::size_t all = main.size() + one.size() + two.size();
  struct row {
    std::size_t limit;
    std::size_t nodes;
    std::string notes;
  };
  const row rows[] = {
      {all, 3, ""},
      {all - 1, 2,
       "parts.info-2: is too large (" + std::to_string(two.size()) + " bytes, at most " +
           std::to_string(two.size() - 1) + "), the room that the files before it leave of the " +
           std::to_string(all - 1) +
           " bytes a manual may unpack to; the nodes of this part are left out\n"},
  };
  for (const row& r : rows) {
    SCOPED_TRACE(r.limit);
    info_import_report report;
    diagnostics problems;
    ASSERT_TRUE(import_info_manuals(
        {.manuals = {"parts"}, .folders = {dir.path() + "/info"}, .byte_limit = r.limit}, report,
        problems))
        << messages(problems);
    EXPECT_EQ(messages(report.notes), r.notes);
    EXPECT_EQ(report.nodes, r.nodes);
  }
}

// An unset and an empty path both mean the standard folders. An empty part after the last colon
// adds them behind those named, so "/a:" gives three folders.
TEST(info_folders, reads_infopath_as_info_does) {
  const std::vector<std::string> standard = {"/usr/local/share/info", "/usr/share/info"};
  EXPECT_EQ(info_folders(nullptr), standard);
  EXPECT_EQ(info_folders(""), standard);
  EXPECT_EQ(info_folders("/a:/b"), (std::vector<std::string>{"/a", "/b"}));
  EXPECT_EQ(info_folders("/a:"), (std::vector<std::string>{"/a", standard[0], standard[1]}));
}

// A leading dot is refused in ".hidden" but accepted in "./my.info", so a path must be told from a
// bare name before the first character is judged.
TEST(valid_manual_name, takes_names_and_paths) {
  for (const char* ok : {"coreutils", "lzip.plzip", "g++", "./my.info", "/usr/share/info/x"})
    EXPECT_TRUE(valid_manual_name(ok)) << ok;
  for (const char* bad : {"", "-v", ".hidden", "a b", "x;y"})
    EXPECT_FALSE(valid_manual_name(bad)) << bad;
}

}  // namespace
}  // namespace nebhelp
