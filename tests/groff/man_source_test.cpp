// A page's source as groff gets it: file names with their packed endings,
// pages packed four ways, links within the man tree and nothing from outside
// it, however a page asks for another file.
#include "groff/man_source.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <clocale>
#include <cstdlib>
#include <filesystem>

#include "groff/man_page.h"
#include "system/clock.h"
#include "system/landlock.h"
#include "system/process.h"
#include "test_support.h"

namespace nebhelp {
namespace {

using testing::scratch_dir;
using testing::write_file;

TEST(split_man_file_name, takes_the_packed_endings_off) {
  const struct {
    const char* file;
    bool ok;
    const char* name;
    const char* section;
  } cases[] = {
      {"strcpy.3.gz", true, "strcpy", "3"},
      {"git.1.bz2", true, "git", "1"},
      {"xz.1.xz", true, "xz", "1"},
      {"old.8.lzma", true, "old", "8"},
      {"zstd.1.zst", true, "zstd", "1"},
      {"printf.3posix", true, "printf", "3posix"},
      {"ld.so.8", true, "ld.so", "8"},
      {"README.gz", false, "", ""},
      {".1", false, "", ""},
      {"tool.1.Z", false, "", ""},
  };
  for (const auto& c : cases) {
    std::string name, section;
    EXPECT_EQ(split_man_file_name(c.file, name, section), c.ok) << c.file;
    if (c.ok) {
      EXPECT_EQ(name + "(" + section + ")", std::string(c.name) + "(" + c.section + ")");
    }
  }
}

TEST(so_target, names_the_page_a_link_stands_for) {
  EXPECT_EQ(so_target(".so man3/strcpy.3\n"), "man3/strcpy.3");
  EXPECT_EQ(so_target(".\\\" a comment\n.so man2/stat.2 \n"), "man2/stat.2");
  EXPECT_EQ(so_target(".so man2/stat.2 \\\" the one\n"), "man2/stat.2");
  EXPECT_EQ(so_target(".TH FOO 3\n.so man3/x.3\n"), "");
  EXPECT_EQ(so_target(""), "");
}

// A tree with a page in man7, and a file outside it.
class man_tree : public ::testing::Test {
 protected:
  void SetUp() override {
    std::filesystem::create_directories("man/man7");
    write_file("man/man7/common.7", "inside the tree\n");
    write_file("secret", "outside the tree\n");
    root = dir.path() + "/man";
  }
  scratch_dir dir;
  std::string root;
};

TEST_F(man_tree, so_file_finds_only_pages_of_the_tree) {
  const std::string packed = root + "/man7/packed.7.gz";
  write_file(packed, "");
  std::filesystem::create_symlink("../../secret", root + "/man7/innocent.7");
  std::filesystem::create_symlink("common.7", root + "/man7/other.7");
  const struct {
    std::string target;
    std::string file;
  } cases[] = {
      {"man7/common.7", root + "/man7/common.7"},
      {"man7/packed.7", packed},
      {root + "/man7/common.7", root + "/man7/common.7"},
      {"man7/../man7/common.7", root + "/man7/common.7"},
      {"../secret", ""},
      {"man7/../../secret", ""},
      {dir.path() + "/secret", ""},
      {"/etc/passwd", ""},
      {"man7/missing.7", ""},
      {"", ""},
      // Links are followed before the file is judged.
      {"man7/innocent.7", ""},
      {"man7/other.7", root + "/man7/other.7"},
  };
  for (const auto& c : cases)
    EXPECT_EQ(so_file(root, c.target).value_or(""), c.file) << c.target;
}

// Each way a page could read another file, rendered by groff: only the page
// of the tree gets in, as do the macro files that a page loads by name.
TEST_F(man_tree, guarded_source_lets_in_only_pages_of_the_tree) {
  std::setlocale(LC_CTYPE, "C.UTF-8");
  const code_page_converter cd = open_code_page_converter("UTF-8");
  ASSERT_TRUE(usable(cd));
  const std::string secret = dir.path() + "/secret";
  ::setenv("NEBHELP_TEST_SECRET", "outside the tree", 1);
  const std::string source =
      ".TH HOSTILE 1\n.SH NAME\nhostile \\- reads what it can\n"
      ".SH DESCRIPTION\n"
      ".so man7/common.7\n"
      ".so " +
      secret +
      "\n"
      ".so ../secret\n"
      ".mso " +
      secret +
      "\n"
      ".  mso www.tmac\n"
      ".ds s so\n.\\*s " +
      secret +
      "\n"
      ".als include so\n.include " +
      secret +
      "\n"
      ".cf " +
      secret +
      "\n"
      ".nx " +
      secret +
      "\n"
      "\\V[NEBHELP_TEST_SECRET]\n"
      ".UR https://example.org\nthe home page\n.UE\n";
  help_page page;
  std::string why;
  ASSERT_TRUE(render_man_page(source, root, cd, 10'000, page, why)) << why;
  ::unsetenv("NEBHELP_TEST_SECRET");
  EXPECT_NE(page.body.find("inside the tree"), std::string::npos) << page.body;
  EXPECT_EQ(page.body.find("outside"), std::string::npos) << page.body;
  EXPECT_NE(page.body.find("the home page"), std::string::npos) << page.body;
}

// The ways groff has to read a file that no filtering of requests can all
// foresee; groff, confined to the tree and its own files, reads none of them.
TEST_F(man_tree, groff_reads_no_file_outside_the_tree) {
  if (landlock_abi() == 0) GTEST_SKIP() << "this kernel has no Landlock to confine groff";
  std::setlocale(LC_CTYPE, "C.UTF-8");
  const code_page_converter cd = open_code_page_converter("UTF-8");
  ASSERT_TRUE(usable(cd));
  const std::string secret = dir.path() + "/secret";
  const struct {
    const char* route;
    std::string first_line, text;
  } cases[] = {
      {".do mso", "", ".do mso " + secret + "\n"},
      {".als of mso", "", ".als inc mso\n.inc " + secret + "\n"},
      {".rn of mso", "", ".rn mso xx\n.xx " + secret + "\n"},
      {"pic's copy with no blank before the quote", "'\\\" p\n",
       ".PS\ncopy\"" + secret + "\" thru X \"$1 $2 $3\" X\n.PE\n"},
      {"pic's copy by another name", "'\\\" p\n",
       ".PS\ndefine cp | copy |\ncp \"" + secret + "\" thru X \"$1 $2 $3\" X\n.PE\n"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.route);
    help_page page;
    std::string why;
    ASSERT_TRUE(render_man_page(c.first_line +
                                    ".TH HOSTILE 1\n.SH NAME\nhostile \\- reads what it can\n"
                                    ".SH DESCRIPTION\nShown.\n" +
                                    c.text,
                                root, cd, 10'000, page, why))
        << why;
    EXPECT_NE(page.body.find("Shown."), std::string::npos) << page.body;
    EXPECT_EQ(page.body.find("outside"), std::string::npos) << page.body;
  }
}

// Pages packed by bzip2, xz, lzma and zstd read as the plain one, each
// packed by its own program where the machine has it; damaged data is named.
TEST(read_man_source, unpacks_what_man_pages_are_packed_with) {
  scratch_dir dir;
  const std::string page = ".TH PACKED 1\n.SH NAME\npacked \\- a page\n";
  write_file("page.1", page);
  const struct {
    const char* ending;
    std::vector<std::string> pack;
  } cases[] = {{".bz2", {"bzip2", "-c"}},
               {".xz", {"xz", "-c"}},
               {".lzma", {"xz", "--format=lzma", "-c"}},
               {".zst", {"zstd", "-q", "-c"}}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.ending);
    const process_result packed =
        run_process({.argv = c.pack, .input = page, .deadline_ms = monotonic_ms() + 10'000});
    if (!succeeded(packed)) {
      std::printf("%s is not installed: %s pages not tried\n", c.pack[0].c_str(), c.ending);
      continue;
    }
    const std::string file = std::string("page.1") + c.ending;
    write_file(file, packed.output);
    diagnostics problems;
    EXPECT_EQ(read_man_source(file, problems).value_or("(none)"), page);
    write_file(file, packed.output.substr(0, packed.output.size() / 2));
    EXPECT_FALSE(read_man_source(file, problems));
    ASSERT_EQ(problems.size(), 1u);
    EXPECT_EQ(problems[0].file, file);
    EXPECT_TRUE(problems[0].message.starts_with("cannot be unpacked: " + c.pack[0]))
        << problems[0].message;
  }
}

TEST(names_surely_too_long, only_when_the_name_line_says_so_plainly) {
  const std::string long_name = "gcloud access\\-context\\-manager cloud\\-bindings";
  const struct {
    const char* name;
    std::string source;
    bool too_long;
  } cases[] = {
      {"one long name", ".SH \"NAME\"\n.HP\n" + long_name + " \\- manage bindings\n", true},
      {"and a short one", ".SH NAME\n" + long_name + ", gab \\- manage\n", false},
      {"NAME spelt Name", ".SH Name\n" + long_name + " \\- manage\n", true},
      {"36 characters", ".SH NAME\n" + std::string(36, 'a') + " \\- fits\n", false},
      {"37 characters", ".SH NAME\n" + std::string(37, 'a') + " \\- fits not\n", true},
      {"fonts and specials count as shown",
       ".SH NAME\n\\fB" + std::string(34, 'a') + "\\fR\\(em \\- fits\n", false},
      {"blanks as one", ".SH NAME\nab" + std::string(40, ' ') + "cd \\- fits\n", false},
      {"characters, not bytes",
       ".SH NAME\n" + std::string(15, 'a') + "\xC3\xA9\xC3\xA9" + std::string(19, 'a') +
           " \\- fits\n",
       false},
      {"a string could be short", ".SH NAME\n" + long_name + "\\*(xx \\- manage\n", false},
      {"a macro could be anything", ".SH NAME\n.Nm " + long_name + "\n.Nd manage\n", false},
      {"no description", ".SH NAME\n" + long_name + "\n", false},
      {"no NAME section", ".SH SYNOPSIS\n" + long_name + " \\- manage\n", false},
  };
  for (const auto& c : cases)
    EXPECT_EQ(names_surely_too_long(".TH X 1\n" + c.source + ".SH DESCRIPTION\ntext\n"), c.too_long)
        << c.name;
}

}  // namespace
}  // namespace nebhelp
