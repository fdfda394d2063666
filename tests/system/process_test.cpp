// Running external commands: arguments passed as they are, failures and a
// deadline that is kept even when the command would run on.
#include "system/process.h"

#include <gtest/gtest.h>

#include "system/clock.h"

namespace nebhelp {
namespace {

TEST(run_command, output_and_arguments_as_given) {
  // No shell sees the arguments: quotes, semicolons and $( ) stay text.
  const auto out = run_command({"printf", "%s|%s", "a;b $(echo x) 'q'", ""}, monotonic_ms() + 2000);
  ASSERT_TRUE(out);
  EXPECT_EQ(*out, "a;b $(echo x) 'q'|");
}

TEST(run_command, failures_give_nothing) {
  const long long deadline = monotonic_ms() + 2000;
  EXPECT_FALSE(run_command({"false"}, deadline));
  EXPECT_FALSE(run_command({"/nonexistent/tmux"}, deadline));
  EXPECT_FALSE(run_command({}, deadline));
}

TEST(run_command, a_slow_command_is_killed_at_the_deadline) {
  const long long start = monotonic_ms();
  EXPECT_FALSE(run_command({"sleep", "5"}, start + 100));
  // One that closes its output but goes on running is stopped too.
  EXPECT_FALSE(run_command({"sh", "-c", "exec >&-; exec sleep 5"}, monotonic_ms() + 100));
  EXPECT_LT(monotonic_ms() - start, 1000);
}

}  // namespace
}  // namespace nebhelp
