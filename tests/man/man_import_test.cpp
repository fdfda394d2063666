// The man import on small man trees, rendered by groff and looked up as
// nebhelp looks up: which page a name gives, the entries of a command's
// options, pages added to a set that keeps the rest, and how many pages are
// rendered at once.
#include "man/man_import.h"

#include <gtest/gtest.h>

#include <clocale>
#include <cstring>
#include <filesystem>
#include <semaphore>
#include <thread>

#include "groff/man_page.h"
#include "lookup/entry.h"
#include "lookup/index.h"
#include "lookup/sets.h"
#include "lookup/sorted_index.h"
#include "lookup/topic.h"
#include "man/man_record.h"
#include "man/user_sets.h"
#include "services/console.h"
#include "services/memory_host.h"
#include "test_support.h"

namespace nebhelp {
namespace {

using testing::read_file;
using testing::scratch_dir;
using testing::write_file;

namespace fs = std::filesystem;

// A page of the tree: its NAME line and the rest of its source.
void page(const std::string& path, const std::string& name_line, const std::string& rest = "") {
  fs::create_directories(fs::path(path).parent_path());
  write_file(path, ".TH PAGE 1\n.SH NAME\n" + name_line + "\n.SH DESCRIPTION\n" + rest + "\n");
}

man_import_options of_sections(std::vector<std::string> sections) {
  man_import_options o;
  o.sections = std::move(sections);
  return o;
}

void link(const std::string& target, const std::string& path) {
  fs::create_directories(fs::path(path).parent_path());
  fs::create_symlink(target, path);
}

class man_import : public ::testing::Test {
 protected:
  void SetUp() override { std::setlocale(LC_CTYPE, "C.UTF-8"); }

  // Imports into the folder `set`, which it makes, from the scratch
  // directory, where it leaves nothing.
  bool import(const std::string& set, man_import_options options) {
    options.roots = {tree};
    options.directory = set;
    fs::create_directories(set);
    problems.clear();
    report = {};
    return import_man_pages(options, report, problems);
  }

  // The entry that nebhelp shows for the topic from the set, by the exact
  // rule or by whole words as the integrations look: its header and body, or
  // "Not found".
  std::string shown(const std::string& set, const std::string& topic_text,
                    match_rule rule = match_rule::prefix) {
    fs::current_path(set);
    init_console(host);
    std::strcpy(topic, topic_text.c_str());
    std::int32_t at = 0;
    if (rule == match_rule::prefix) {
      at = find_topic();
    } else if (const path_lookup found = find_in_sets({{".", "."}}, topic, rule); found.found) {
      at = found.found->entry_position;
    }
    const std::string text = at > 0 ? read_file(text_file_name) : "";
    fs::current_path(dir.path());
    if (at <= 0) return "Not found";
    const std::size_t end = text.find("\n#", static_cast<std::size_t>(at));
    return text.substr(static_cast<std::size_t>(at - 1),
                       end + 1 - static_cast<std::size_t>(at - 1));
  }

  std::string title(const std::string& set, const std::string& topic_text,
                    match_rule rule = match_rule::prefix) {
    const std::string entry = shown(set, topic_text, rule);
    return entry.substr(0, entry.find('\n'));
  }

  scratch_dir dir;
  std::string tree = dir.path() + "/man";
  memory_host host{blank_screen(80, 25, ' ', 0x07), {}};
  man_import_report report;
  diagnostics problems;
};

// A name leads to the page that man shows for it: through links, those of
// the alternatives system outside the tree too, to a page that names itself
// before one that does not, in any choice of sections.
TEST_F(man_import, gives_each_name_the_page_man_shows) {
  page(tree + "/man2/select.2", "select, pselect \\- synchronous I/O multiplexing", "The call.");
  page(tree + "/man2/select_tut.2", "select, pselect \\- synchronous I/O multiplexing",
       "The tutorial.");
  link("select.2", tree + "/man2/_newselect.2");  // before select.2 by name
  page(tree + "/man1/mawk.1", "mawk \\- pattern scanning and text processing language");
  page(tree + "/man1/vim.1", "vim \\- Vi IMproved, a programmer's text editor");
  page(tree + "/man1/run-mailcap.1", "run-mailcap, view, see, edit \\- execute programs");
  for (const auto& [name, target] :
       {std::pair{"awk", "mawk"}, {"editor", "vim"}, {"view", "vim"}}) {
    link(tree + "/man1/" + target + ".1", dir.path() + "/alternatives/" + name + ".1");
    link(dir.path() + "/alternatives/" + name + ".1", tree + "/man1/" + name + ".1");
  }
  page(tree + "/man3/printf.3", "printf \\- formatted output", "The C function.");
  page(tree + "/man3/printf.3posix", "printf \\- print formatted output", "The POSIX one.");
  page(tree + "/man3/Git.3pm", "Git \\- Perl interface to the Git version control system");
  page(tree + "/man3/stat.3type", "stat \\- file status", "The type.");
  page(tree + "/man2/stat.2", "stat \\- get file status", "The call of stat.");

  ASSERT_TRUE(import("calls", of_sections({"2"}))) << testing::text_of(problems);
  EXPECT_NE(shown("calls", "select(2)").find("The call."), std::string::npos);
  EXPECT_NE(shown("calls", "_newselect").find("The call."), std::string::npos);
  EXPECT_NE(shown("calls", "select_tut").find("The tutorial."), std::string::npos);

  // Where pages share a name: a file of that name, page or link, wins over
  // a NAME line, in any section; between NAME lines, the section, then the
  // page's name, however many names each lists. An option goes with the page its command's name
  // gives.
  page(tree + "/man1/tput.1", "tput, reset \\- query the terminal",
       ".SH OPTIONS\n.TP\n.B \\-x\nNo clearing.\n");
  page(tree + "/man1/tset.1", "tset, reset \\- initialize the terminal");
  link("tset.1", tree + "/man1/reset.1");
  page(tree + "/man1/zz.1", "zz, sync8 \\- lists sync8 on its NAME line");
  page(tree + "/man8/sync8.8", "sync8 \\- the page of that name");
  page(tree + "/man1/rr.1", "rr, shared, shared8 \\- r");
  page(tree + "/man1/ss.1", "ss, shared \\- s");
  page(tree + "/man8/aa.8", "aa, shared8 \\- a");
  page(tree + "/man1/yy.1", "yy, linked \\- lists the link");
  page(tree + "/man1/xx.1", "xx \\- has a link in section 8");
  link("../man1/xx.1", tree + "/man8/linked.8");
  // A name of 31 to 36 characters, which a given line's topic holds.
  page(tree + "/man1/cloud_beta_compute_instances_list.1",
       "cloud beta compute instances list \\- list the machines");
  // Names that differ only in case are names apart, as to man.
  page(tree + "/man1/head.1", "head \\- output the first part");
  page(tree + "/man1/lwp-request.1p", "lwp-request \\- simple WWW user agent");
  link("lwp-request.1p", tree + "/man1/HEAD.1p");
  ASSERT_TRUE(import("commands", of_sections({"1", "8"}))) << testing::text_of(problems);
  EXPECT_EQ(report.aliases, 6u);
  const std::pair<const char*, const char*> commands[] = {
      {"awk -f prog", "#mawk - pattern scanning and text processing language"},
      {"editor file", "#vim - Vi IMproved, a programmer's text editor"},
      {"view file", "#vim - Vi IMproved, a programmer's text editor"},
      {"edit file", "#run-mailcap, view, see, edit - execute programs"},
      {"reset", "#tset, reset - initialize the terminal"},
      {"reset -x", "#tset, reset - initialize the terminal"},
      {"tput -x", "#tput -x: an option of tput(1)"},
      {"sync8", "#sync8 - the page of that name"},
      {"shared", "#rr, shared, shared8 - r"},
      {"shared8", "#rr, shared, shared8 - r"},
      {"linked", "#xx - has a link in section 8"},
      {"cloud beta compute instances list -x",
       "#cloud beta compute instances list - list the machines"},
  };
  for (const auto& [topic_text, found] : commands)
    EXPECT_EQ(title("commands", topic_text), found) << topic_text;
  EXPECT_EQ(title("commands", "HEAD http://x", match_rule::whole_words),
            "#lwp-request - simple WWW user agent");
  EXPECT_EQ(title("commands", "head -n 1", match_rule::whole_words),
            "#head - output the first part");

  man_import_options programming = of_sections(user_man_sets()[1].sections);
  programming.left_out = user_man_sets()[1].left_out;
  ASSERT_TRUE(import("programming", programming)) << testing::text_of(problems);
  EXPECT_NE(shown("programming", "printf").find("The C function."), std::string::npos);
  EXPECT_NE(shown("programming", "stat(path, &st)").find("The call of stat."), std::string::npos);
  EXPECT_EQ(shown("programming", "Git"), "Not found");
}

// A command's page gets an entry for each option, which the option's names
// find before the command's own; "tool -xzf" finds -x, and "tool -R" its
// own -R by whole words. Pages of other
// sections keep their lists in the page.
TEST_F(man_import, gives_each_option_of_a_command_an_entry) {
  page(tree + "/man1/tool.1", "tool \\- the tool",
       ".SH OPTIONS\n.TP\n.BR \\-r \", \" \\-\\-recursive\nGo down.\n"
       ".TP\n.B \\-R\nGo round.\n.TP\n.B \\-x\nExtract.\n");
  page(tree + "/man1/tool-sub.1", "tool-sub \\- a part of the tool",
       ".TP\n.BI \\-m \" msg\"\nThe message.\n");
  page(tree + "/man3/lib.3", "lib \\- a library", ".TP\n.B \\-o\nNot an option.\n");
  ASSERT_TRUE(import("set", of_sections({"1", "3"}))) << testing::text_of(problems);
  EXPECT_EQ(report.imported, 3u);
  EXPECT_EQ(report.options, 4u);
  const match_rule exact = match_rule::prefix, words = match_rule::whole_words;
  const struct {
    const char* topic;
    const char* found;
    match_rule rule;
  } cases[] = {
      // Options that differ only in case: each its own, by whole words; the
      // exact rule takes the first.
      {"tool -r x", "#tool -r, --recursive: an option of tool(1)", words},
      {"tool -R x", "#tool -R: an option of tool(1)", words},
      {"tool -R x", "#tool -r, --recursive: an option of tool(1)", exact},
      {"tool --recursive x", "#tool -r, --recursive: an option of tool(1)", exact},
      {"tool -xzf f", "#tool -x: an option of tool(1)", exact},
      {"tool -q", "#tool - the tool", exact},
      {"tool sub -m x", "#tool sub -m: an option of tool-sub(1)", exact},
      {"tool-sub -m x", "#tool sub -m: an option of tool-sub(1)", exact},
      {"lib -o", "#lib - a library", exact},
  };
  for (const auto& c : cases)
    EXPECT_EQ(title("set", c.topic, c.rule), c.found) << c.topic;
  EXPECT_NE(shown("set", "tool -x").find("Extract."), std::string::npos);
  const std::string text = read_file("set/NEBHELP.TXT");
  for (std::size_t at = 0; at < text.size(); at = text.find('\n', at) + 1)
    if (text[at] == '#') {
      EXPECT_LE(text.find('\n', at) - at - 1, title_width);
    }
}

// Pages added to a recorded set replace their entries and keep the others,
// which get back the names that the old pages took; a set without its
// record is left as it is.
TEST_F(man_import, adds_pages_to_a_set_it_recorded) {
  page(tree + "/man8/a.8", "common \\- the page a", "Page a.");
  page(tree + "/man1/b.1", "b, common \\- the page b", "Old b.");
  page(tree + "/man1/c.1", "c \\- the page c", "Page c.");
  man_import_options whole = of_sections({"1", "8"});
  whole.record = true;
  ASSERT_TRUE(import("set", whole)) << testing::text_of(problems);
  EXPECT_NE(shown("set", "common").find("Old b."), std::string::npos);

  page(tree + "/man1/b.1", "b \\- the page b", "New b.");
  man_import_options add = whole;
  add.pages = {"b", "nothing"};
  add.merge = true;
  ASSERT_TRUE(import("set", add)) << testing::text_of(problems);
  EXPECT_EQ(report.found, std::vector<std::string>{"b"});
  EXPECT_NE(shown("set", "b").find("New b."), std::string::npos);
  EXPECT_NE(shown("set", "common").find("Page a."), std::string::npos);
  EXPECT_NE(shown("set", "c").find("Page c."), std::string::npos);

  const std::string before = read_file("set/NEBHELP.TXT");
  add.pages = {"nothing"};
  ASSERT_TRUE(import("set", add));
  EXPECT_TRUE(report.found.empty());
  EXPECT_EQ(read_file("set/NEBHELP.TXT"), before);

  fs::remove("set/" + std::string(man_record_name));
  add.pages = {"b"};
  EXPECT_FALSE(import("set", add));
  ASSERT_EQ(problems.size(), 1u);
  EXPECT_EQ(problems[0].message,
            "cannot add pages to the help set here: its record nebhelp-man.pages is missing; "
            "import all of it again (nebhelp-man), which replaces it");
  EXPECT_EQ(read_file("set/NEBHELP.TXT"), before);
}

// Sets imported side by side, sharing one job, come out as each does alone,
// each in its own directory and none in the current one.
TEST_F(man_import, imports_sets_side_by_side_into_their_directories) {
  for (int i = 0; i < 40; ++i) {
    const std::string n = std::to_string(i);
    page(tree + "/man1/tool" + n + ".1", "tool" + n + " \\- tool " + n,
         ".SH OPTIONS\n.TP\n.B \\-x\nExtract " + n + ".\n");
    page(tree + "/man3/lib" + n + ".3", "lib" + n + " \\- library " + n);
  }
  man_import_options commands = of_sections({"1"}), library = of_sections({"3"});
  commands.record = library.record = true;
  ASSERT_TRUE(import("alone1", commands)) << testing::text_of(problems);
  ASSERT_TRUE(import("alone3", library)) << testing::text_of(problems);
  std::counting_semaphore<> jobs(1);
  std::vector<man_import_options> sets = {commands, library};
  std::vector<man_import_report> reports(2);
  std::vector<diagnostics> found(2);
  std::vector<std::thread> threads;
  for (std::size_t i = 0; i < sets.size(); ++i) {
    sets[i].roots = {tree};
    sets[i].jobs = &jobs;
    sets[i].directory = "both" + std::to_string(i);
    fs::create_directories(sets[i].directory);
    threads.emplace_back([&, i] { import_man_pages(sets[i], reports[i], found[i]); });
  }
  for (std::thread& t : threads)
    t.join();
  for (const std::string file : {text_file_name, index_file_name, man_record_name}) {
    EXPECT_EQ(read_file("both0/" + file), read_file("alone1/" + file)) << file;
    EXPECT_EQ(read_file("both1/" + file), read_file("alone3/" + file)) << file;
    EXPECT_FALSE(fs::exists(file)) << file;
  }
  // The sorted index names the index it was made from, so it is only looked for.
  EXPECT_TRUE(fs::exists("both0/" + std::string(sorted_index_file_name)));
  EXPECT_FALSE(fs::exists(sorted_index_file_name));
  EXPECT_EQ(reports[0].imported, 40u);
  EXPECT_EQ(reports[1].imported, 40u);
  EXPECT_EQ(title("both0", "tool7 -x"), "#tool7 -x: an option of tool7(1)");
}

TEST(worker_count, held_to_the_cores_and_the_pages) {
  struct row {
    unsigned requested;
    std::size_t pages;
    unsigned cores, workers;
  };
  const row rows[] = {
      {0, 1000, 8, 8},        // one a core by default
      {100'000, 1, 8, 1},     // no more than the pages
      {100'000, 1000, 8, 8},  // no more than the cores
      {3, 1000, 8, 3},        // as asked, within both
      {0, 0, 8, 1},           // at least one, with no page at all
  };
  for (const row& r : rows)
    EXPECT_EQ(worker_count(r.requested, r.pages, r.cores), r.workers)
        << r.requested << " asked, " << r.pages << " pages, " << r.cores << " cores";
}

}  // namespace
}  // namespace nebhelp
