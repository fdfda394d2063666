// A rendered man page as a help entry: the NAME line as header, overstrikes
// gone, code page 437, no line that nebhelp would cut or take for a header.
#include "groff/man_page.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <clocale>
#include <filesystem>
#include <map>

#include "groff/man_source.h"

namespace nebhelp {
namespace {

class converter : public ::testing::Test {
 protected:
  void SetUp() override {
    std::setlocale(LC_CTYPE, "C.UTF-8");
    cd_ = open_code_page_converter("UTF-8");
    ASSERT_TRUE(usable(cd_));
  }
  code_page_converter cd_;
};

// A table's border of 80 columns in UTF-8, as groff draws one wider than the
// line: a corner, `width` rules and a corner, indented by 7, then `after`.
std::string box_line(int width, const char* after) {
  std::string line = "       \xE2\x94\x8C";
  for (int i = 0; i < width; ++i)
    line += "\xE2\x94\x80";
  return line + "\xE2\x94\x90" + after;
}

// Lines of 78 at most; a piece past that which is only a border's end is
// dropped, one with text kept.
TEST_F(converter, makes_lines_that_nebhelp_shows_whole) {
  const std::string rendered =
      "FOO(3)   Library Functions Manual   FOO(3)\n"
      "\n\n\n"
      "N\bNA\bAM\bME\bE\n"
      "       foo, multi-\n"
      "       bar,   baz \xE2\x88\x92 do \xE2\x80\x98things\xE2\x80\x99\n"
      "\n"
      "SYNOPSIS\n"
      "#include <foo.h>\n"
      "       _\bi_\bn_\bt foo(void);\t/* caf\xC3\xA9 */\n" +
      std::string(100, 'x') + "\n" + std::string(78, 'y') + "#z\n" + box_line(71, "\n") +
      box_line(71, " ab\n") + "\n\n";
  help_page page;
  std::string why;
  ASSERT_TRUE(help_page_from(rendered, cd_, page, why)) << why;
  EXPECT_EQ(page.header, "#foo, multi-bar, baz - do 'things'");
  EXPECT_EQ(page.body,
            "FOO(3)   Library Functions Manual   FOO(3)\n"
            "\n"
            "NAME\n"
            "       foo, multi-\n"
            "       bar,   baz - do 'things'\n"
            "\n"
            "SYNOPSIS\n"
            " #include <foo.h>\n"
            "       int foo(void);   /* caf\x82 */\n" +
                std::string(78, 'x') + "\n" + std::string(22, 'x') + "\n" + std::string(78, 'y') +
                "\n #z\n" + "       \xDA" + std::string(70, '\xC4') + "\n" + "       \xDA" +
                std::string(70, '\xC4') + "\n\xC4\xBF ab\n");
}

// The NAME line is the first paragraph of its section: a page that goes on
// there with its synopsis (write(1)) keeps that out of its title.
TEST_F(converter, takes_the_first_paragraph_of_name) {
  help_page page;
  std::string why;
  ASSERT_TRUE(
      help_page_from("WRITE(1)\n\nNAME\n\n       write - send a message\n\n"
                     "       write user [ttyname]\n\nDESCRIPTION\n       text\n",
                     cd_, page, why))
      << why;
  EXPECT_EQ(page.header, "#write - send a message");
}

TEST_F(converter, needs_a_name_section) {
  help_page page;
  std::string why;
  EXPECT_FALSE(help_page_from("FOO(3)\n\nDESCRIPTION\n       text\n", cd_, page, why));
  EXPECT_EQ(why, "no NAME section");
}

// groff renders a page as man shows it: a table through tbl whatever the
// first line says, and the NAME section under each heading that man takes.
TEST_F(converter, renders_a_page_as_man_shows_it) {
  const std::string table = ".SH KEYS\n.TS\nl l.\nF1\tT{\nhelp on the word\nT}\n.TE\n";
  const struct {
    const char* name;
    std::string source;
    const char* header;  // "" for a page that gives none
  } cases[] = {
      {"a table, no mark on the first line", ".TH T 1\n.SH NAME\nt \\- keys\n" + table,
       "#t - keys"},
      {"a table, the first line names another preprocessor",
       "'\\\" e\n.TH T 1\n.SH NAME\nt \\- keys\n" + table, "#t - keys"},
      {"a table, marked", "'\\\" t\n.TH T 1\n.SH NAME\nt \\- keys\n" + table, "#t - keys"},
      {"Name", ".TH R 1\n.SH Name\nregina \\- the interpreter\n.SH Syntax\nregina\n",
       "#regina - the interpreter"},
      {"quoted", ".TH R 1\n.SH \"Name\"\nr \\- quoted\n", "#r - quoted"},
      {"small letters", ".TH R 1\n.SH name\nr \\- small\n", "#r - small"},
      {"another language's", ".TH R 1\n.SH NOMBRE\nr \\- otra\n", "#r - otra"},
      {"a heading that only begins with it", ".TH R 1\n.SH NAMES\nr \\- not it\n", ""},
  };
  for (const auto& c : cases) {
    help_page page;
    std::string why;
    const bool rendered = render_man_page(c.source, "", cd_, page_deadline_ms, page, why);
    EXPECT_EQ(rendered ? page.header : "", c.header) << c.name << ": " << why;
    if (!rendered || c.source.find(".TS") == std::string::npos) continue;
    EXPECT_NE(page.body.find("F1   help on the word"), std::string::npos) << c.name << page.body;
    EXPECT_EQ(page.body.find("T{"), std::string::npos) << c.name;
  }
}

// A title that fits beside the banner: the names that fit, the page's own
// first, and the description, cut short only where one name leaves no room
// for it.
TEST(fitted_title, keeps_a_long_title_beside_the_banner) {
  const std::string d60(60, 'd'), d70(70, 'd');
  const struct {
    const char* name;
    std::string title, own, fitted;
  } cases[] = {
      {"fits", "a, b - c", "b", "a, b - c"},
      {"71 fit", "a - " + std::string(67, 'd'), "a", "a - " + std::string(67, 'd')},
      {"72 lose a name", "alpha, beta - " + std::string(58, 'd'), "alpha",
       "alpha - " + std::string(58, 'd')},
      {"as many names as fit",
       "getc_unlocked, getchar_unlocked, putc_unlocked, putchar_unlocked - nonlocking stdio "
       "functions",
       "getc_unlocked", "getc_unlocked, getchar_unlocked - nonlocking stdio functions"},
      {"own name first", "x1, x2, mine - " + d60, "mine", "mine, x1 - " + d60},
      {"names of several words whole", "cloud app describe, cloud app show - " + d70, "",
       "cloud app describe - " + std::string(47, 'd') + "..."},
      {"description shortened at a blank",
       "name - " + std::string(40, 'd') + " " + std::string(40, 'e'), "name",
       "name - " + std::string(40, 'd') + "..."},
      {"no description", std::string(50, 'w') + " " + std::string(50, 'v'), "",
       std::string(50, 'w') + "..."},
      {"no name", " - " + std::string(50, 'w') + " " + std::string(50, 'v'), "",
       " - " + std::string(50, 'w') + "..."},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string fitted = fitted_title(c.title, c.own);
    EXPECT_EQ(fitted, c.fitted);
    EXPECT_LE(fitted.size(), title_width);
  }
}

// Each page of a shared run as its own run gives it, in the order given;
// with may_fail, unless the run reports that it did not split.
void expect_as_alone(const std::vector<std::string>& sources, const std::string& root,
                     const code_page_converter& cd, const std::string& what,
                     bool may_fail = false) {
  std::vector<std::string_view> views(sources.begin(), sources.end());
  std::vector<help_page> shared;
  const bool split = render_man_pages(views, root, cd, page_deadline_ms, shared);
  if (may_fail && !split) return;
  ASSERT_TRUE(split) << what;
  ASSERT_EQ(shared.size(), sources.size()) << what;
  for (std::size_t k = 0; k < sources.size(); ++k) {
    help_page alone;
    std::string why;
    ASSERT_TRUE(render_man_page(sources[k], root, cd, page_deadline_ms, alone, why)) << why;
    EXPECT_EQ(shared[k].header, alone.header) << what << ", page " << k;
    EXPECT_EQ(shared[k].body, alone.body) << what << ", page " << k;
  }
}

// A page whose TH line has these arguments.
std::string titled(const std::string& arguments) {
  return ".TH " + arguments + "\n.SH NAME\nt \\- a page\n.SH DESCRIPTION\nx\n";
}

std::string page_of(const char* name, const std::string& body) {
  return std::string(".TH ") + name + " 1\n.SH NAME\n" + name + " \\- a page\n.SH DESCRIPTION\n" +
         body;
}

// What a page leaves to the next in one run is undone: the justified
// blanks' turn from left to right, hyphenation the macros switch off when
// they load, where a long table crosses the page's length, the first
// page's header, the fill and indent a page leaves.
TEST_F(converter, a_shared_run_gives_each_page_as_alone) {
  std::string justified, table = ".TS\nl l.\n", words;
  for (int i = 0; i < 7; ++i)
    justified += "Some words to fill a line and justify it, so that the blanks come out wide.\n";
  for (int i = 0; i < 120; ++i)
    table += "row" + std::to_string(i) + "\tcell\n";
  table += ".TE\n";
  for (int i = 0; i < 40; ++i)
    words += "notification configuration internationalization ";
  const std::string filler = page_of("fill", justified);
  const struct {
    const char* name;
    std::vector<std::string> pages;
  } cases[] = {
      {"justified after justified", {filler, page_of("second", justified + ".PP\n" + justified)}},
      {"long words", {filler, page_of("words", words)}},
      {"a long table",
       {page_of("long", justified + justified + ".TS\nl.\nx\n.TE\n" + justified),
        page_of("t", table)}},
      {"no fill and an indent left", {page_of("nofill", ".nf\n.in +4\nx\ny\n.ft B\n"), filler}},
      {"one page", {filler}},
      // Parts that overlap each other, none wider than the line.
      {"a long title line of short parts",
       {filler,
        titled(R"(GCLOUD_TOOL_SUB\-COMMAND_WITH\-A_LONG\-NAME 1 "2027-01-03" "the source of it" )"
               R"("the manual's name of some length" \" a comment)"),
        filler}},
  };
  for (const auto& c : cases) {
    run_share share;
    const std::string key = shared_run_key(c.pages[0], "", share);
    ASSERT_FALSE(key.empty()) << c.name;
    for (const std::string& page : c.pages) {
      EXPECT_EQ(shared_run_key(page, "", share), key) << c.name;
      EXPECT_EQ(share, run_share::any) << c.name;
    }
    expect_as_alone(c.pages, "", cd_, c.name);
  }
}

// A page that changes what outlives it, run before another, would change
// that page, so it may only end a run; mdoc pages and pages of two titles
// have a run of their own.
TEST_F(converter, a_lasting_change_ends_a_run) {
  const std::string plain = page_of("plain", ".TP\n.B \\-x\nan option\n");
  const struct {
    const char* name;
    std::string page;
    run_share share;
    bool leaks;  // into the next page when run before it
  } cases[] = {
      {"a macro redefined", page_of("sh", ".de TP\n.PP\nTP gone\n..\n"), run_share::last, true},
      {"the indent register", page_of("in", ".nr IN 2n\nx\n"), run_share::last, true},
      {"set inside a condition", page_of("cond", ".if n .nr IN 2n\nx\n"), run_share::last, true},
      {"a register by escape", page_of("esc", "\\R'IN 2n'x\n"), run_share::last, true},
      {"a translation", page_of("tr", ".tr ab\nx\n"), run_share::last, true},
      {"a string", page_of("str", ".ds an-extra3 Other\nx\n"), run_share::last, false},
      {"two titles", page_of("two", ".TH TWO 1\nx\n"), run_share::alone, false},
      {"a title as long as the footer", page_of(std::string(70, 'T').c_str(), "x\n"),
       run_share::alone, false},
      {"a long source", titled(R"(S 1 "2027-01-03" ")" + std::string(70, 's') + "\""),
       run_share::alone, false},
      {"a long manual's name, quoted", titled("M 1 \"\" \"\" \"" + std::string(70, 'm') + "\""),
       run_share::alone, false},
      {"a title of escapes", titled(std::string(20, 'T') + "\\-" + std::string(50, 'T') + " 1"),
       run_share::alone, false},
      {"an escape of unknown width", titled(R"(W 1 "\*(Dt" )" + std::string(60, 'x')),
       run_share::alone, false},
      {"mdoc", ".Dd January 1, 2027\n.Dt MD 1\n.Os\n.Sh NAME\n.Nm md\n.Nd a page\n",
       run_share::alone, false},
  };
  help_page alone;
  std::string why;
  ASSERT_TRUE(render_man_page(plain, "", cd_, page_deadline_ms, alone, why)) << why;
  for (const auto& c : cases) {
    run_share share;
    EXPECT_EQ(shared_run_key(c.page, "", share).empty(), c.share == run_share::alone) << c.name;
    EXPECT_EQ(share, c.share) << c.name;
    if (!c.leaks) continue;
    // As the last of a run it is as alone, or the run says it failed (a
    // translation may reach the line that ends a page).
    expect_as_alone({plain, c.page}, "", cd_, c.name, true);
    // The fault the key keeps away: the next page rendered otherwise.
    const std::vector<std::string_view> both = {c.page, plain};
    std::vector<help_page> shared;
    if (render_man_pages(both, "", cd_, page_deadline_ms, shared)) {
      EXPECT_NE(shared[1].body, alone.body) << c.name;
    }
  }
}

// A page that stops the run leaves the run without a part for each page,
// which the caller then renders alone.
TEST_F(converter, a_run_cut_short_fails) {
  const std::string stop = page_of("stop", "x\n.ex\n"), plain = page_of("plain", "y\n");
  const std::vector<std::string_view> both = {stop, plain};
  std::vector<help_page> shared;
  EXPECT_FALSE(render_man_pages(both, "", cd_, page_deadline_ms, shared));
}

// This machine's pages, a few dozen of them spread over sections 1, 3, 5
// and 8: those that may share a run, in one run of each key that the first
// page that may only end one ends, as each alone.
TEST_F(converter, this_machines_pages_share_runs_as_they_render_alone) {
  std::map<std::string, std::vector<std::string>> runs;
  std::map<std::string, std::string> roots, ends;
  std::size_t taken = 0;
  for (const char* section : {"1", "3", "5", "8"}) {
    const std::string root = "/usr/share/man";
    std::vector<std::string> files;
    std::error_code failed;
    for (const auto& item : std::filesystem::directory_iterator(root + "/man" + section, failed)) {
      std::string name, page_section;
      if (split_man_file_name(item.path().filename().string(), name, page_section))
        files.push_back(item.path().string());
    }
    std::sort(files.begin(), files.end());
    for (std::size_t i = 0; i < files.size(); i += std::max<std::size_t>(1, files.size() / 12)) {
      diagnostics problems;
      const auto source = read_man_source(files[i], problems);
      if (!source || !so_target(*source).empty()) continue;
      run_share share;
      const std::string key = shared_run_key(*source, root, share);
      if (key.empty() || (share == run_share::last && ends.contains(key))) continue;
      if (share == run_share::last)
        ends[key] = *source;
      else
        runs[key].push_back(*source);
      roots[key] = root;
      ++taken;
    }
  }
  if (taken < 8) GTEST_SKIP() << "this machine has too few man pages";
  for (auto& [key, sources] : runs) {
    if (ends.contains(key)) sources.push_back(ends[key]);
    expect_as_alone(sources, roots[key], cd_, sources.front().substr(0, 60));
  }
}

}  // namespace
}  // namespace nebhelp
