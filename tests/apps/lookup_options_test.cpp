/*
 * Parses command lines as a program would and checks what the options come to, once as run options
 * and once as a lookup's context and shell. Both tests go through parse_lookup, which builds a
 * fresh CLI::App for each case, so nothing carries over from one row to the next. Each asserts
 * that the parse succeeded before it looks at the options, and names the arguments when a check
 * fails.
 */
#include "apps/lookup_options.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "apps/cli.h"

namespace nebhelp::cli {
namespace {

struct parsed {
  lookup_options o;
  int status = success;
};

parsed parse_lookup(std::vector<std::string> args) {
  CLI::App app{"", "nebhelp"};
  parsed p;
  add_lookup_options(app, p.o);
  args.insert(args.begin(), "nebhelp");
  std::vector<char*> argv;
  // These pointers lead into the strings of args, so the program name is inserted first: inserting
  // it afterwards could move the strings and leave argv dangling.
  for (std::string& a : args)
    argv.push_back(a.data());
  ::testing::internal::CaptureStderr();
  // No status from parse counts as success. The capture around the call keeps messages out of the
  // test's output and must end before the next case, as gtest allows one at a time.
  p.status = parse(app, static_cast<int>(argv.size()), argv.data()).value_or(success);
  ::testing::internal::GetCapturedStderr();
  return p;
}

// --integrated is the integrations' run, the one that words given get too;
// the plain run is the exact one.
TEST(lookup_run, integrated_stands_for_the_integrations_options) {
  // An explicit --next-key wins over the 9 of --integrated on either side of it: both orders give
  // 27. --hints alone turns on nothing else, and next_key stays -1.
  struct {
    std::vector<std::string> args;
    bool given;
    int next_key;
    bool hints, whole_words, viewer;
  } cases[] = {
      {{}, false, -1, false, false, false},
      {{"--integrated"}, false, 9, true, true, true},
      {{"--next-key", "9", "--hints", "--whole-words", "--viewer"}, false, 9, true, true, true},
      {{"--integrated", "--next-key", "27"}, false, 27, true, true, true},
      {{"--next-key=27", "--integrated"}, false, 27, true, true, true},
      {{"--hints"}, false, -1, true, false, false},
      {{}, true, 9, true, true, true},
  };
  for (const auto& c : cases) {
    const parsed p = parse_lookup(c.args);
    ASSERT_EQ(p.status, success) << testing::PrintToString(c.args);
    const run_options run = lookup_run(p.o, c.given, false);
    const std::string what = testing::PrintToString(c.args) + (c.given ? " given" : "");
    EXPECT_EQ(run.next_key, c.next_key) << what;
    EXPECT_EQ(run.hints, c.hints) << what;
    EXPECT_EQ(run.match == match_rule::whole_words, c.whole_words) << what;
    EXPECT_EQ(run.viewer, c.viewer) << what;
  }
}

// What the key was pressed in gives the context and the shell that are not
// given: one rule for a tmux pane's program, screen's and kitty's window's,
// and an editor's filetype.
TEST(settle_context, the_program_or_filetype_gives_what_is_not_given) {
  // A given option replaces only its own half: fish with --context code still yields the shell
  // fish. Names match whole, apart from a login shell's dash and Python's version: python3.11 is
  // code:python, but bashful and pythonista are plain code.
  struct {
    std::vector<std::string> args;
    std::string context, shell;
  } cases[] = {
      {{}, "", ""},
      {{"--in", "bash"}, "prompt", "bash"},
      {{"--in=-zsh"}, "prompt", "-zsh"},  // a login shell
      {{"--in", "sh"}, "prompt", "sh"},
      {{"--in", "dash"}, "prompt", "dash"},
      {{"--in", "xonsh"}, "prompt", "xonsh"},
      {{"--in", "fish", "--context", "code"}, "code", "fish"},
      {{"--in", "bash", "--shell", "zsh"}, "prompt", "zsh"},
      {{"--in", "bashful"}, "code", ""},
      {{"--in", "python"}, "code:python", ""},
      {{"--in", "python3"}, "code:python", ""},
      {{"--in", "python3.11"}, "code:python", ""},
      {{"--in", "ipython3"}, "code:python", ""},
      {{"--in", "pythonista"}, "code", ""},
      {{"--in", "python3", "--context", "prompt"}, "prompt", ""},
      {{"--in", "cpp"}, "code:cpp", ""},
      {{"--in", "c"}, "code:c", ""},
      {{"--in", "vim"}, "code", ""},
      {{"--in", "cat", "--context", "code:cpp"}, "code:cpp", ""},
  };
  for (const auto& c : cases) {
    parsed p = parse_lookup(c.args);
    ASSERT_EQ(p.status, success) << testing::PrintToString(c.args);
    // Changes the options in place, so p is not const here.
    settle_context(p.o);
    EXPECT_EQ(p.o.context, c.context) << testing::PrintToString(c.args);
    EXPECT_EQ(p.o.shell, c.shell) << testing::PrintToString(c.args);
  }
}

}  // namespace
}  // namespace nebhelp::cli
