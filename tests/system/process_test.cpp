// Running external programs: arguments and input passed as they are, the
// environment added to, and a deadline and an output limit that are kept
// whatever the program does.
#include "system/process.h"

#include <gtest/gtest.h>

#include <csignal>
#include <cstdlib>
#include <fstream>

#include "system/clock.h"
#include "test_support.h"

namespace nebhelp {
namespace {

// Runs small standard programs such as sh, cat and sleep as children of the test and checks what
// comes back: the output, how the program ended, its status and the message made from its errors.
// The helper at the top gives a program two seconds and 8 MiB of output unless told otherwise;
// tests that need an environment, a confinement or another limit fill in the request themselves.
// Tables of rows hold the cases that differ in little but the command. Timing checks leave wide
// margins, so that a slow machine does not fail them.
process_result run(std::vector<std::string> argv, std::string_view input = "",
                   long long within_ms = 2000) {
  // The deadline is a point on the monotonic clock, not a duration, so it is worked out afresh at
  // each call.
  return run_process({.argv = std::move(argv),
                      .input = input,
                      .deadline_ms = monotonic_ms() + within_ms,
                      .output_limit = 8 << 20});
}

TEST(run_process, output_and_arguments_as_given) {
  // No shell sees the arguments: quotes, semicolons and $( ) stay text.
  const process_result out = run({"printf", "%s|%s", "a;b $(echo x) 'q'", ""});
  EXPECT_TRUE(succeeded(out));
  // A shell would have cut the command at the semicolon, run echo and eaten the quotes.
  EXPECT_EQ(out.output, "a;b $(echo x) 'q'|");
}

TEST(run_process, input_larger_than_a_pipe_buffer) {
  // cat writes back while it is fed: neither side may wait on a full pipe.
  std::string input(4 << 20, 'x');
  // A letter at every 4099th byte, 'a' at 0 and 'r' at 4099, tells the blocks apart: 4099 is three
  // more than 4096, so the marks drift, and blocks that change places show in the comparison.
  for (std::size_t i = 0; i < input.size(); i += 4099)
    input[i] = static_cast<char>('a' + i % 26);
  const process_result out = run({"cat"}, input);
  EXPECT_TRUE(succeeded(out));
  EXPECT_EQ(out.output, input);
}

TEST(run_process, environment_added_replaced_or_alone) {
  ::setenv("NEBHELP_PROCESS_OLD", "old", 1);
  // The old value is set in our own environment first, so "replaced" shows that the request's
  // entry wins over an inherited one. It stays set through the second run too, where it must not
  // appear.
  const process_result out =
      run_process({.argv = {"sh", "-c", "echo \"$NEBHELP_PROCESS_OLD $NEBHELP_PROCESS_NEW\""},
                   .environment = {"NEBHELP_PROCESS_OLD=replaced", "NEBHELP_PROCESS_NEW=new"},
                   .deadline_ms = monotonic_ms() + 2000});
  EXPECT_EQ(out.output, "replaced new\n");
  // Alone, it is all the program gets; the program is still found on our PATH.
  const process_result alone = run_process({.argv = {"env"},
                                            .environment = {"NEBHELP_PROCESS_NEW=new"},
                                            .only_environment = true,
                                            .deadline_ms = monotonic_ms() + 2000});
  ::unsetenv("NEBHELP_PROCESS_OLD");
  // env prints each variable it was given, so the exact match also rules out our PATH and the old
  // value.
  EXPECT_EQ(alone.output, "NEBHELP_PROCESS_NEW=new\n");
}

TEST(run_process, how_it_ended) {
  struct row {
    std::vector<std::string> argv;
    process_end end;
    // The exit code where the program exited by itself; -1 where it was killed or never started.
    int status;
  };
  // A name with a slash is used as a path, one without is looked for on PATH, and an empty argv
  // names no program: the three ways here of not starting.
  const row rows[] = {
      {{"sh", "-c", "echo out; exit 3"}, process_end::exited, 3},
      {{"sh", "-c", "kill -9 $$"}, process_end::signalled, -1},
      {{"/nonexistent/tmux"}, process_end::not_started, -1},
      {{"no-such-program-nebhelp"}, process_end::not_started, -1},
      {{}, process_end::not_started, -1},
  };
  for (const row& r : rows) {
    const process_result out = run(r.argv);
    EXPECT_EQ(out.end, r.end) << (r.argv.empty() ? "(empty argv)" : r.argv[0]);
    EXPECT_EQ(out.status, r.status) << (r.argv.empty() ? "(empty argv)" : r.argv[0]);
    // Exiting is not enough to succeed: the first row exits, but with status 3.
    EXPECT_FALSE(succeeded(out));
  }
}

TEST(run_process, confined_it_reads_only_what_it_is_given) {
  if (landlock_abi() == 0) GTEST_SKIP() << "this kernel has no Landlock";
  testing::scratch_dir dir;
  testing::write_file("given", "given\n");
  testing::write_file("other", "other\n");
  // The first list holds the file to read, the second what running takes: the programs themselves
  // and the library directories that dynamically linked ones load from. head is left out on
  // purpose, for the row that expects it not to start.
  const confinement given{
      {dir.path() + "/given"},
      {"/lib", "/lib64", "/usr/lib", "/usr/lib64", program_path("cat"), program_path("sleep")}};
  struct row {
    const char* what;
    std::vector<std::string> argv;
    std::string input, output;
    process_end end;
    long long within_ms;
  };
  // In the first row cat prints "given", fails on "other" and still exits by itself, so the end is
  // exited; its complaint goes to its errors, not to the output compared here.
  const row rows[] = {
      {"the file given, not the other",
       {"cat", "given", "other"},
       "",
       "given\n",
       process_end::exited,
       2000},
      {"its input", {"cat"}, "fed\n", "fed\n", process_end::exited, 2000},
      {"a program that is not given", {"head", "given"}, "", "", process_end::not_started, 2000},
      {"a program that is nowhere",
       {"no-such-program-nebhelp"},
       "",
       "",
       process_end::not_started,
       2000},
      {"no program", {}, "", "", process_end::not_started, 2000},
      {"its deadline", {"sleep", "10"}, "", "", process_end::past_deadline, 100},
  };
  for (const row& r : rows) {
    SCOPED_TRACE(r.what);
    const process_result out = run_process({.argv = r.argv,
                                            .input = r.input,
                                            .deadline_ms = monotonic_ms() + r.within_ms,
                                            .confined = given});
    EXPECT_EQ(out.output, r.output);
    EXPECT_EQ(out.end, r.end);
  }
}

TEST(run_process, a_failure_says_the_end_of_what_it_wrote_to_its_errors) {
  const std::string long_line(100'000, 'x');  // past a pipe's buffer: drained while it runs
  struct row {
    const char* what;
    std::string script;
    std::string message;
  };
  // Lines are joined with "; ". In the two long rows the last 512 bytes hold the line feed after
  // the x's and a word of four letters with its own, 1 + 5 = 6 bytes, which leaves 512 - 6 = 506
  // x's; "..." marks the cut.
  const row rows[] = {
      {"its last four lines, blank ones left out",
       "printf 'one\\ntwo\\n\\nthree\\n \\nfour\\nfive\\n' >&2; exit 1",
       "sh failed (status 1): two; three; four; five"},
      {"a line without its newline", "printf 'no such page' >&2; exit 2",
       "sh failed (status 2): no such page"},
      {"control bytes shown, tabs as blanks", "printf 'bad\\033[31m\\tred\\r\\n' >&2; exit 1",
       "sh failed (status 1): bad\\x1B[31m red\\x0D"},
      {"nothing said", "exit 3", "sh failed (status 3)"},
      {"only blanks said", "printf ' \\n\\n' >&2; exit 3", "sh failed (status 3)"},
      {"killed after saying why", "echo dying >&2; kill -9 $$",
       "sh failed (killed by a signal): dying"},
      {"errors after its output closed", "exec >&-; echo late >&2; exit 4",
       "sh failed (status 4): late"},
      {"more errors than a pipe holds after its output closed",
       "exec >&-; head -c 200000 /dev/zero | tr '\\0' x >&2; echo >&2; echo late >&2; exit 4",
       "sh failed (status 4): ..." + long_line.substr(0, 512 - 6) + "; late"},
      {"much said: its last 512 bytes",
       "head -c 100000 /dev/zero | tr '\\0' x >&2; echo >&2; echo last >&2; exit 5",
       "sh failed (status 5): ..." + long_line.substr(0, 512 - 6) + "; last"},
      {"a success says nothing", "echo warned >&2", ""},
  };
  for (const row& r : rows) {
    SCOPED_TRACE(r.what);
    const process_result out = run({"sh", "-c", r.script});
    // The deadline and limit passed here repeat those that run() set.
    EXPECT_EQ(run_failure(out, "sh", 2000, 8 << 20), r.message);
    // The scripts write to their errors alone, so anything here would mean that the two streams
    // were mixed.
    EXPECT_EQ(out.output, "");
  }
}

TEST(run_process, error_tail_cuts_between_characters) {
  // 600 bytes of three-byte characters: the last 512 would begin inside one.
  std::string euros;
  for (int i = 0; i < 200; ++i)
    euros += "\xe2\x82\xac";
  // The last 512 of 600 bytes begin at 88, the second byte of the character at 87; the cut moves
  // on to 90, the next character's start, and keeps 510 bytes.
  EXPECT_EQ(error_tail(euros), "..." + euros.substr(90));
}

TEST(run_process, confined_its_errors_still_reach_the_message) {
  if (landlock_abi() == 0) GTEST_SKIP() << "this kernel has no Landlock";
  testing::scratch_dir dir;
  // The directory itself is given, so cat is told that the file does not exist rather than that it
  // may not look.
  const process_result out = run_process(
      {.argv = {"cat", "missing"},
       .deadline_ms = monotonic_ms() + 2000,
       .confined = confinement{{dir.path()},
                               {"/lib", "/lib64", "/usr/lib", "/usr/lib64", program_path("cat")}}});
  EXPECT_EQ(run_failure(out, "cat", 2000, 1 << 20),
            "cat failed (status 1): cat: missing: No such file or directory");
}

TEST(run_process, stopped_at_the_deadline_whatever_it_does) {
  struct row {
    const char* what;
    std::vector<std::string> argv;
    std::string input;
  };
  // Each row defeats a simpler way of waiting: for output, for the output's end, for the input to
  // be taken (1 MiB is more than a pipe holds by default), or for a quiet spell.
  const row rows[] = {
      {"prints nothing", {"sleep", "5"}, ""},
      {"closes its output and runs on", {"sh", "-c", "exec >&-; exec sleep 5"}, ""},
      {"reads none of its input", {"sleep", "5"}, std::string(1 << 20, 'x')},
      {"prints without end, slowly", {"sh", "-c", "while :; do echo x; sleep 0.01; done"}, ""},
  };
  for (const row& r : rows) {
    const long long start = monotonic_ms();
    const process_result out = run(r.argv, r.input, 150);
    EXPECT_EQ(out.end, process_end::past_deadline) << r.what;
    EXPECT_LT(monotonic_ms() - start, 1000) << r.what;
  }
}

TEST(run_process, output_past_the_limit_stops_it) {
  const long long start = monotonic_ms();
  const process_result out =
      run_process({.argv = {"yes"}, .deadline_ms = start + 5000, .output_limit = 100'000});
  EXPECT_EQ(out.end, process_end::too_much_output);
  // What was read in crossing the limit is kept, so the size lies above it.
  EXPECT_GT(out.output.size(), 100'000u);
  // Far less than the five seconds allowed, so it was the limit that ended the run.
  EXPECT_LT(monotonic_ms() - start, 1000);
}

// Whether the process is gone, or only a zombie that nobody has reaped yet.
bool gone(const std::string& pid) {
  // The file begins with number, name in parentheses and state. Reading by words works because
  // "(sleep)" has no blank in it; a file that cannot be read counts as gone.
  std::ifstream stat("/proc/" + pid + "/stat");
  std::string number, name, state;
  return !(stat >> number >> name >> state) || state == "Z";
}

TEST(run_process, what_it_started_is_killed_with_it) {
  // The shell prints the number of its background sleep and waits, so both are running at the
  // deadline. Killing the shell alone would leave the sleep behind.
  const process_result out = run({"sh", "-c", "sleep 30 & echo $!; wait"}, "", 150);
  EXPECT_EQ(out.end, process_end::past_deadline);
  const std::string sleeper = out.output.substr(0, out.output.find('\n'));
  // With no number the path would be /proc//stat, which is the whole system's file and not a
  // process's.
  ASSERT_FALSE(sleeper.empty());
  const long long until = monotonic_ms() + 2000;
  // The sleep may take a moment to vanish after the kill. Two seconds of asking stay well short of
  // its own 30, so it cannot pass by ending by itself.
  while (!gone(sleeper) && monotonic_ms() < until) {
  }
  EXPECT_TRUE(gone(sleeper)) << "sleep " << sleeper << " runs on";
}

}  // namespace
}  // namespace nebhelp
