// zsh's manual split at the items of its list of builtins: the tags marked in
// the source, the page rendered by groff, each item an entry of its own.
#include "builtins/zsh_builtins.h"

#include <gtest/gtest.h>

#include <clocale>

#include "groff/man_page.h"
#include "system/clock.h"
#include "system/process.h"

namespace nebhelp {
namespace {

// In the shape of zshbuiltins(1): tags of one item under ".PD 0", a tag that
// goes on the synopsis before it, an item with a list of its own, a tag
// short enough for groff to set its text beside it, and the builtin of a
// module that zsh does not load by itself.
const std::string page_source = R"(.TH "ZSHBUILTINS" "1" "May 14, 2022" "zsh 5\&.9"
.SH "NAME"
zshbuiltins \- zsh built\-in commands
.SH "SHELL BUILTIN COMMANDS"
Some shell builtin commands take options as described in individual
entries\&.
.PP
.PD 0
.TP
.PD
\fB\-\fP \fIsimple command\fP
See the section `Precommand Modifiers\&' in \fIzshmisc\fP(1)\&.
.TP
.PD 0
\fBbg\fP [ \fIjob\fP \&.\&.\&. ]
.TP
.PD
\fIjob\fP \&.\&.\&. \fB&\fP
Put each specified job in the background\&.  Or the current job\&.
.TP
\fBbye\fP
Same as \fBexit\fP\&.
.TP
\fBstat\fP
See the section `The zsh/stat Module\&' in \fIzshmodules\fP(1)\&.
.TP
.PD 0
\fBprint \fP[ \fB\-abc\fP ]
.TP
.PD
\fB      \fP[ \fB\-v\fP \fIname\fP ]
With the `\fB\-f\fP' option the arguments are printed
as described by \fBprintf\fP\&.
.RS
.PP
.PD 0
.TP
\fB\-r\fP
Ignore the escape conventions\&.
.PD
.RE
.TP
.PD 0
\fBtest\fP [ \fIarg\fP \&.\&.\&. ]
.TP
.PD
\fB[\fP [ \fIarg\fP \&.\&.\&. ] \fB]\fP
Like the system version of \fBtest\fP\&.
.SH "SEE ALSO"
.TP
\fBnotanitem\fP
Text after the list.
)";

TEST(marked_items, marks_the_tags_of_the_list_alone) {
  const std::string marked = marked_items(page_source);
  struct row {
    const char* tag;
    bool marked;
  };
  const row rows[] = {
      {"\\fB\\-\\fP \\fIsimple command", true},
      {"\\fBbg\\fP [", true},
      {"\\fIjob\\fP \\&.\\&.\\&. \\fB&", true},  // another form of bg, told apart later
      {"\\fBbye\\fP\n", true},
      {"\\fB      \\fP[ \\fB\\-v", false},  // goes on print's synopsis
      {"\\fB\\-r\\fP\n", false},            // in a list inside an item
      {"\\fB[\\fP [", true},
      {"\\fBnotanitem", false},  // after the section
  };
  for (const row& r : rows) {
    const std::size_t at = marked.find(r.tag);
    ASSERT_NE(at, std::string::npos) << r.tag;
    EXPECT_EQ(marked.substr(0, at).ends_with("@@TAG@@"), r.marked) << r.tag;
  }
}

TEST(zsh_entries, gives_an_entry_for_each_item) {
  ASSERT_TRUE(std::setlocale(LC_CTYPE, "C.UTF-8"));
  const process_result groff =
      run_process({.argv = {"groff", "--version"}, .deadline_ms = monotonic_ms() + 10'000});
  if (!succeeded(groff)) GTEST_SKIP() << "groff is not installed";
  code_page_converter cp = open_code_page_converter("UTF-8");
  help_page page;
  std::string why;
  ASSERT_TRUE(render_man_page(marked_items(page_source), ".", cp, 10'000, page, why)) << why;
  std::size_t dropped = 0;
  const std::vector<shell_entry> entries =
      zsh_entries(page.body, {"-", "bg", "bye", "print", "test", "["}, dropped);
  struct row {
    std::vector<std::string> names;
    std::string description;
    std::string first_line;
  };
  const row expected[] = {
      {{"-"}, "See the section `Precommand Modifiers' in zshmisc(1).", "- simple command"},
      {{"bg"}, "Put each specified job in the background.", "bg [ job ... ]"},
      {{"bye"}, "Same as exit.", "bye"},
      {{"print"},
       "With the `-f' option the arguments are printed as described by printf.",
       "print [ -abc ]"},
      {{"test", "["}, "Like the system version of test.", "test [ arg ... ]"},
  };
  ASSERT_EQ(entries.size(), std::size(expected));
  for (std::size_t i = 0; i < entries.size(); ++i) {
    SCOPED_TRACE(expected[i].names[0]);
    EXPECT_EQ(entries[i].names, expected[i].names);
    EXPECT_EQ(entries[i].head, expected[i].names[0]);
    EXPECT_EQ(entries[i].description, expected[i].description);
    EXPECT_EQ(entries[i].body.substr(0, entries[i].body.find('\n')), expected[i].first_line);
    EXPECT_EQ(entries[i].body.find("@@TAG@@"), std::string::npos);
    EXPECT_EQ(entries[i].body.find("Text after the list"), std::string::npos);
  }
  // The nested list stays in its item, and the text goes under the tags.
  EXPECT_NE(entries[3].body.find("Ignore the escape conventions."), std::string::npos);
  EXPECT_NE(entries[2].body.find("\n       Same as exit."), std::string::npos);
}

}  // namespace
}  // namespace nebhelp
