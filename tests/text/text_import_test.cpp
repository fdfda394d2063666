// A help set from a project's own text: Markdown files by their headings,
// folders by their files, the first source's entry for a shared name, and the
// old pair kept when a source cannot be read.
#include "text/text_import.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <map>

#include "test_support.h"

namespace nebhelp {
namespace {

using testing::names_and_titles;
using testing::read_file;
using testing::scratch_dir;
using testing::write_file;

TEST(import_text_files, takes_headings_of_files_and_files_of_folders) {
  scratch_dir dir;
  write_file("README.md", "Before any heading.\n# Tool\n\nWhat it is.\n## Install\n\nHow.\n");
  std::filesystem::create_directories("docs/man/.hidden");
  write_file("docs/man/tool.1.scd", "tool(1)\n\n# NAME\n\ntool - does it\n");
  write_file("docs/Install", "A file whose name a heading took.\n");
  write_file("docs/latin.txt", "caf\xE9\n");
  write_file("docs/picture.png", std::string("\x89PNG\r\n\x1a\n\0\0\0", 11));
  write_file("docs/man/.hidden/secret", "not the project's text\n");
  text_import_report report;
  diagnostics problems;
  ASSERT_TRUE(import_text_files({"README.md", dir.path() + "/docs"}, {"README.md", "docs"}, report,
                                problems))
      << testing::text_of(problems);
  EXPECT_EQ(testing::text_of(report.left_out), "");
  EXPECT_EQ(report.not_text, 1u);  // the picture
  EXPECT_EQ(report.files, 4u);
  EXPECT_EQ(report.entries, 5u);
  EXPECT_EQ(report.unnamed, 1u);  // docs/Install, whose name the heading took
  const std::map<std::string, std::string> expected = {
      {"README.md", "(README.md)"},
      {"README", "(README.md)"},
      {"Tool", "Tool (README.md)"},
      {"Install", "Install (README.md)"},  // the heading came first
      {"latin.txt", "docs/latin.txt"},
      {"latin", "docs/latin.txt"},
      {"tool.1.scd", "docs/man/tool.1.scd"},
  };
  EXPECT_EQ(names_and_titles(), expected);
  const std::string text = read_file("NEBHELP.TXT");
  EXPECT_NE(text.find("#docs/latin.txt\ncaf\x82\n"), std::string::npos);
  // "tool" names README's heading first, whose key is the same.
  EXPECT_NE(text.find("#docs/man/tool.1.scd\ntool(1)\n\n # NAME\n"), std::string::npos);
}

// A folder's links are followed only where they stay inside it: a project
// that commits its help set must not publish a file of the user's. What is
// left out is named, in the order of the paths.
TEST(import_text_files, stays_inside_a_folder_and_names_the_links_out) {
  scratch_dir dir;
  write_file("secret.txt", "a file of the user's\n");
  std::filesystem::create_directories("project/docs/sub");
  write_file("project/docs/guide.txt", "The guide.\n");
  const std::pair<std::string, std::string> links[] = {
      {dir.path() + "/secret.txt", "notes.txt"},  // out, by an absolute path
      {"../../../secret.txt", "sub/rel.txt"},     // out, by a relative one
      {"..", "sub/up"},           // a folder inside: its files are read where they are
      {dir.path(), "all"},        // a folder out
      {"guide.txt", "same.txt"},  // inside
      {"nowhere", "broken.txt"},
  };
  for (const auto& [target, name] : links)
    ASSERT_EQ(::symlink(target.c_str(), ("project/docs/" + name).c_str()), 0) << name;
  text_import_report report;
  diagnostics problems;
  ASSERT_TRUE(import_text_files({dir.path() + "/project/docs"}, {"docs"}, report, problems))
      << testing::text_of(problems);
  EXPECT_EQ(testing::text_of(report.left_out),
            "docs/all:0: is a link out of the folder; left out\n"
            "docs/broken.txt:0: is a link that leads nowhere; left out\n"
            "docs/notes.txt:0: is a link out of the folder; left out\n"
            "docs/sub/rel.txt:0: is a link out of the folder; left out\n");
  EXPECT_EQ(read_file("NEBHELP.TXT").find("the user's"), std::string::npos);
  const std::map<std::string, std::string> expected = {{"guide.txt", "docs/guide.txt"},
                                                       {"guide", "docs/guide.txt"},
                                                       {"same.txt", "docs/same.txt"},
                                                       {"same", "docs/same.txt"}};
  EXPECT_EQ(names_and_titles(), expected);
}

TEST(import_text_files, keeps_the_old_pair_when_a_source_is_missing) {
  scratch_dir dir;
  testing::write_old_pair();
  text_import_report report;
  diagnostics problems;
  write_file("new.md", "# New\n\nText.\n");
  // One source that cannot be read is enough: the set is not made of the others.
  for (const std::vector<std::string>& sources :
       {std::vector<std::string>{"missing.md"}, {"new.md", "missing.md"}}) {
    report = {};
    problems.clear();
    EXPECT_FALSE(import_text_files(sources, sources, report, problems));
    ASSERT_EQ(problems.size(), 2u) << testing::text_of(problems);
    EXPECT_EQ(problems[0].file, "missing.md");
    EXPECT_EQ(problems[1].message,
              "a source named cannot be read; NEBHELP.TXT and NEBHELP.IDX are left as they were");
    EXPECT_EQ(read_file("NEBHELP.TXT"), testing::old_text) << sources.size();
  }
}

TEST(import_text_files, gives_this_repository_help_on_its_programs) {
  scratch_dir dir;
  const std::string source = NEBHELP_SOURCE_DIR;
  text_import_report report;
  diagnostics problems;
  ASSERT_TRUE(import_text_files({source + "/README.md", source + "/docs"}, {"README.md", "docs"},
                                report, problems))
      << testing::text_of(problems);
  const auto names = names_and_titles();
  EXPECT_EQ(names.at("nebhelp-index"), "docs/man/nebhelp-index.1.scd");
  EXPECT_EQ(names.at("Writing help"), "Writing help (README.md)");
}

}  // namespace
}  // namespace nebhelp
