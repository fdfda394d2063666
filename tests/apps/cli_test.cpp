// The programs' messages: every byte from outside shown safely, and the one
// format for a place, a file or neither.
#include "apps/cli.h"

#include <gtest/gtest.h>

namespace nebhelp::cli {
namespace {

TEST(shown, keeps_text_and_shows_every_control_as_hex) {
  const std::pair<std::string, std::string> cases[] = {
      {"plain name.3", "plain name.3"},
      {"/no\x1B[5m", "/no\\x1B[5m"},
      {"nn\x1B]0;OWNED\a.3", "nn\\x1B]0;OWNED\\x07.3"},
      {"tab\tnew\nline\rdel\x7F", "tab\\x09new\\x0Aline\\x0Ddel\\x7F"},
      {"caf\xC3\xA9 \xE2\x94\x80", "caf\xC3\xA9 \xE2\x94\x80"},  // UTF-8 characters stay
      {"csi\xC2\x9B"
       "1m",
       "csi\\xC2\\x9B1m"},  // a C1 control in UTF-8
      {"raw\x9B"
       "1m",
       "raw\\x9B1m"},  // a lone C1 byte
      {"cut\xE2\x94", "cut\\xE2\\x94"},
      {"overlong\xC0\xAF", "overlong\\xC0\\xAF"},
      // Bidi controls, which would reorder what the terminal shows; a
      // dash beside them stays.
      {"a\u202Eb\u2066c\u2069d\u200Fe\u061Cf\u2010g",
       "a\\xE2\\x80\\xAEb\\xE2\\x81\\xA6c\\xE2\\x81\\xA9d\\xE2\\x80\\x8Fe\\xD8\\x9Cf\u2010g"},
  };
  for (const auto& [in, out] : cases)
    EXPECT_EQ(shown(in), out);
}

TEST(format, names_the_place_the_file_or_neither) {
  const std::pair<diagnostic, std::string> cases[] = {
      {{"NEBHELP.TXT", 12, "a fault", false}, "p: NEBHELP.TXT:12: a fault"},
      {{"NEBHELP.TXT", 4, "a name skipped", true}, "p: NEBHELP.TXT:4: warning: a name skipped"},
      {{"NEBHELP.IDX", 0, "is not a regular file", false}, "p: NEBHELP.IDX: is not a regular file"},
      {{"", 0, "no page to import", false}, "p: no page to import"},
      {{"x\x1B[2J", 0, "said of \x1B", false}, "p: x\\x1B[2J: said of \\x1B"},
  };
  for (const auto& [d, out] : cases)
    EXPECT_EQ(format("p", d), out);
}

// What parse says of a bad command line, on standard error, and its status.
TEST(parse, says_what_is_wrong_in_one_line_then_where_the_usage_is) {
  struct {
    std::vector<std::string> args;
    std::string said;
  } cases[] = {
      {{"--lien", "x"}, "unknown option '--lien'; did you mean '--line'?"},
      {{"--line=x", "--sectoin=3"}, "unknown option '--sectoin'; did you mean '--section'?"},
      {{"--bogus"}, "unknown option '--bogus'"},
      {{"-x"}, "unknown option '-x'"},  // too short to guess from
      {{"--line"}, "option '--line' needs a value (TEXT)"},
      {{"--section"}, "option '--section' needs a value (N)"},
      {{"--jobs", "many"}, "option '--jobs' takes UINT, not 'many'"},
      {{"--line", "x", "-j", "lots"}, "option '--jobs' takes UINT, not 'lots'"},
      {{"--line", "x", "--section", "2", "--line"}, "option '--line' needs a value (TEXT)"},
      {{"a", "b"}, "unexpected argument 'b'"},
      {{"--cursor", "3"}, "--cursor requires --line"},
  };
  for (const auto& c : cases) {
    CLI::App app{"", "prog"};
    std::string line, word;
    int section = 0;
    unsigned jobs = 0;
    auto* line_option = app.add_option("--line", line)->type_name("TEXT");
    app.add_option("--cursor", line)->needs(line_option);
    app.add_option("--section", section)->type_name("N");
    app.add_option("-j,--jobs", jobs);
    app.add_option("WORD", word);
    std::vector<std::string> args{"prog"};
    args.insert(args.end(), c.args.begin(), c.args.end());
    std::vector<char*> argv;
    for (std::string& a : args)
      argv.push_back(a.data());
    ::testing::internal::CaptureStderr();
    const auto status = parse(app, static_cast<int>(argv.size()), argv.data());
    EXPECT_EQ(::testing::internal::GetCapturedStderr(),
              "prog: " + c.said + "\nTry 'prog --help'.\n")
        << c.args[0];
    EXPECT_EQ(status, failure) << c.args[0];
  }
}

}  // namespace
}  // namespace nebhelp::cli
