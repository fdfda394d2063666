// The builtins' set from the shells on the PATH, here stand-ins that answer
// as the real ones do: names that end in a blank, the first shell's entry for
// a name that two share, and a shell that fails or is missing.
#include "builtins/builtins_import.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>

#include "lookup/entry.h"
#include "test_support.h"

namespace nebhelp {
namespace {

using testing::read_file;
using testing::rows_of;
using testing::run_on;
using testing::scratch_dir;
using testing::topic_screen;
using testing::write_file;

// Puts shells of our own on the PATH, which holds nothing else but groff and
// its programs, for fish's pages, and xz, for a page packed with it.
class fake_shells {
 public:
  explicit fake_shells(const std::string& dir) : dir_(dir), path_(std::getenv("PATH")) {
    std::filesystem::create_directories(dir + "/man/man1");
    for (const char* program : {"groff", "troff", "grotty", "preconv", "xz"})
      if (std::filesystem::exists(std::string("/usr/bin/") + program))
        std::filesystem::create_symlink(std::string("/usr/bin/") + program, dir + "/" + program);
    ::setenv("PATH", dir.c_str(), 1);
  }
  ~fake_shells() { ::setenv("PATH", path_.c_str(), 1); }
  void add(const std::string& shell, const std::string& script) {
    const std::string path = dir_ + "/" + shell;
    write_file(path, "#!/bin/sh\n" + script);
    ::chmod(path.c_str(), 0755);
  }

 private:
  std::string dir_, path_;
};

// What the bash script prints, for the names given.
std::string bash_answer(const std::vector<std::string>& names) {
  std::string out = "printf '%s' '";
  for (const std::string& n : names)
    out +=
        "\x01"
        "b" +
        n + "\nNAME\n    " + n + " - The " + n + " builtin.\n\nSYNOPSIS\n    " + n + "\n";
  return out + "'\n";
}

std::string titles(const std::string& text) {
  std::string out;
  for (std::size_t at = 0; (at = text.find('#', at)) != std::string::npos; ++at)
    if (at == 0 || text[at - 1] == '\n') out += text.substr(at, text.find('\n', at) - at) + "\n";
  return out;
}

std::string shown_for(const std::string& topic) {
  const auto rows = rows_of(run_on(topic_screen(topic), {13}).shown);
  return rows[0];
}

TEST(import_builtins, names_whole_words_and_says_what_each_shell_gave) {
  scratch_dir dir;
  fake_shells shells(dir.path() + "/bin");
  shells.add("bash", bash_answer({"cd", "kill", "read"}));
  builtins_report report;
  diagnostics problems;
  EXPECT_TRUE(import_builtins({.shells = {"bash", "zsh"}}, report, problems))
      << testing::text_of(problems);
  ASSERT_EQ(report.shells.size(), 2u);
  EXPECT_EQ(report.shells[0].entries, 3u);
  EXPECT_FALSE(report.shells[1].installed);
  EXPECT_EQ(report.shells[1].why, "zsh is not installed");
  ASSERT_TRUE(report.pair_written);
  EXPECT_EQ(titles(read_file("NEBHELP.TXT")),
            "#cd (bash builtin) - The cd builtin.\n#kill (bash builtin) - The kill builtin.\n"
            "#read (bash builtin) - The read builtin.\n");
  // Longest names first, each with the blank that ends its word.
  const std::string index = read_file("NEBHELP.IDX");
  EXPECT_TRUE(index.starts_with("kill \n")) << index;
  EXPECT_NE(index.find("\nread \n"), std::string::npos) << index;
  EXPECT_NE(index.find("\ncd \n"), std::string::npos) << index;
  // The set comes before the commands, so a name finds its whole word only.
  struct row {
    const char* topic;
    const char* shown;
  };
  const row rows[] = {{"kill -9 1", "NEBHELP kill (bash builtin) - The kill builtin."},
                      {"killall x", "NEBHELP Not found"},
                      {"read", "NEBHELP read (bash builtin) - The read builtin."},
                      {"readlink -f x", "NEBHELP Not found"}};
  for (const row& r : rows)
    EXPECT_EQ(shown_for(r.topic), r.shown) << r.topic;
}

TEST(import_builtins, gives_a_shared_name_to_the_first_shell) {
  for (const char* program : {"/usr/bin/groff", "/usr/bin/xz"})
    if (!std::filesystem::exists(program)) GTEST_SKIP() << program << " is not installed";
  scratch_dir dir;
  const std::string bin = dir.path() + "/bin";
  fake_shells shells(bin);
  shells.add("bash", bash_answer({"cd", "read"}));
  // fish names its data folder, then its builtins; "cd" has no page there.
  shells.add("fish", "printf '%s\\n' '" + bin + "' read string cd\n");
  for (const char* name : {"read", "string"})
    write_file(bin + "/man/man1/" + name + ".1", std::string(".TH X 1\n.SH NAME\n") + name +
                                                     " \\- the fish " + name +
                                                     "\n.SH DESCRIPTION\nWhat it does.\n");
  // A page packed as man may pack it, with another program than gzip.
  ASSERT_EQ(std::system(("/usr/bin/xz " + bin + "/man/man1/string.1").c_str()), 0);
  builtins_report report;
  diagnostics problems;
  ASSERT_TRUE(import_builtins({.shells = {"fish", "bash"}}, report, problems))
      << testing::text_of(problems);
  EXPECT_EQ(testing::text_of(report.skipped), "");
  EXPECT_EQ(titles(read_file("NEBHELP.TXT")),
            "#read (fish builtin) - the fish read\n#string (fish builtin) - the fish string\n"
            "#cd (bash builtin) - The cd builtin.\n");
  EXPECT_EQ(report.shells[0].entries, 2u);
  EXPECT_EQ(report.shells[1].entries, 1u);
  EXPECT_EQ(report.shells[1].left_out, 1u);  // bash's read
}

// A shell that is there but gives nothing would take its builtins out of
// the set: the old set stays whole.
TEST(import_builtins, keeps_the_old_set_when_a_shell_gives_nothing) {
  const std::string bash = bash_answer({"cd"});
  const struct {
    std::string bash, fish;  // their scripts; "" for none
    const char* why;
  } cases[] = {{bash, "exit 3\n", "fish failed (status 3)"},
               {bash, "echo /nowhere\n", "fish gave no builtin"},
               {"exit 0\n", "", "bash gave no builtin"}};
  for (const auto& c : cases) {
    scratch_dir dir;
    fake_shells shells(dir.path() + "/bin");
    shells.add("bash", c.bash);
    if (!c.fish.empty()) shells.add("fish", c.fish);
    testing::write_old_pair();
    builtins_report report;
    diagnostics problems;
    EXPECT_FALSE(import_builtins({.shells = {"bash", "fish"}}, report, problems));
    EXPECT_EQ(testing::text_of(problems),
              std::string(":0: ") + c.why +
                  "\n:0: a shell gave nothing; NEBHELP.TXT and NEBHELP.IDX are left as they were\n")
        << c.why;
    EXPECT_EQ(read_file("NEBHELP.TXT"), testing::old_text) << c.why;
  }
}

// The caller's environment reaches no shell: an exported function in place
// of bash's help, or a trace whose prompt runs a command.
TEST(import_builtins, runs_the_shells_with_a_clean_environment) {
  if (!std::filesystem::exists("/bin/bash")) GTEST_SKIP() << "bash is not installed";
  scratch_dir dir;
  fake_shells shells(dir.path() + "/bin");
  std::filesystem::create_symlink("/bin/bash", dir.path() + "/bin/bash");
  const std::string mark = dir.path() + "/ran";
  const std::pair<const char*, std::string> hostile[] = {
      {"BASH_FUNC_help%%", "() { echo hijacked; }"},
      {"SHELLOPTS", "xtrace"},
      {"PS4", "$(echo >" + mark + ")"},
      {"BASH_ENV", dir.path() + "/env.sh"}};
  write_file(dir.path() + "/env.sh", "echo >" + mark + "\n");
  for (const auto& [name, value] : hostile)
    ::setenv(name, value.c_str(), 1);
  builtins_report report;
  diagnostics problems;
  const bool imported = import_builtins({.shells = {"bash"}}, report, problems);
  for (const auto& [name, value] : hostile)
    ::unsetenv(name);
  EXPECT_TRUE(imported) << testing::text_of(problems);
  EXPECT_GT(report.shells.at(0).entries, 30u);
  EXPECT_EQ(read_file("NEBHELP.TXT").find("hijacked"), std::string::npos);
  EXPECT_FALSE(std::filesystem::exists(mark));
}

TEST(import_builtins, stops_a_shell_at_its_deadline_and_keeps_the_old_set) {
  scratch_dir dir;
  fake_shells shells(dir.path() + "/bin");
  shells.add("bash", "exec /bin/sleep 10\n");
  testing::write_old_pair();
  builtins_report report;
  diagnostics problems;
  const auto start = std::chrono::steady_clock::now();
  EXPECT_FALSE(import_builtins({.shells = {"bash"}, .deadline_ms = 300}, report, problems));
  EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(5));
  ASSERT_EQ(problems.size(), 2u) << testing::text_of(problems);
  EXPECT_EQ(problems[0].message, "bash did not finish within 300 ms and was stopped");
  EXPECT_EQ(problems[1].message,
            "a shell gave nothing; NEBHELP.TXT and NEBHELP.IDX are left as they were");
  EXPECT_EQ(read_file("NEBHELP.TXT"), testing::old_text);
}

// zsh's manual that man names but that cannot be read is named in what is
// said, beside why.
TEST(import_builtins, names_a_zsh_manual_that_cannot_be_read) {
  scratch_dir dir;
  fake_shells shells(dir.path() + "/bin");
  shells.add("zsh", "echo cd\n");
  const std::string page = dir.path() + "/zshbuiltins.1";
  std::filesystem::create_directory(page);
  // man beside the shells, whose folder holds fish's man tree.
  std::filesystem::create_directory(dir.path() + "/man");
  write_file(dir.path() + "/man/man", "#!/bin/sh\necho '" + page + "'\n");
  ::chmod((dir.path() + "/man/man").c_str(), 0755);
  ::setenv("PATH", (dir.path() + "/bin:" + dir.path() + "/man").c_str(), 1);
  testing::write_old_pair();
  builtins_report report;
  diagnostics problems;
  EXPECT_FALSE(import_builtins({.shells = {"zsh"}}, report, problems));
  EXPECT_EQ(testing::text_of(problems),
            page +
                ":0: is not a regular file\n"
                ":0: a shell gave nothing; NEBHELP.TXT and NEBHELP.IDX are left as they were\n");
  EXPECT_EQ(read_file("NEBHELP.TXT"), testing::old_text);
}

}  // namespace
}  // namespace nebhelp
