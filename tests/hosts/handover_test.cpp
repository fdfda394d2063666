// Reading a window's text from a pipe, as kitty and screen hand it over: to
// the pipe's end, within the limit and by the deadline, a signal during the
// wait included.
#include "hosts/handover.h"

#include <sys/time.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <csignal>
#include <optional>
#include <string>

#include "system/clock.h"

namespace nebhelp {
namespace {

struct pipe_ends {
  int in = -1, out = -1;
  pipe_ends() {
    int ends[2];
    if (::pipe(ends) == 0) {
      in = ends[0];
      out = ends[1];
    }
  }
  ~pipe_ends() {
    if (in >= 0) ::close(in);
    close_out();
  }
  void close_out() {
    if (out >= 0) ::close(out);
    out = -1;
  }
};

TEST(read_to_end, gives_the_text_up_to_the_end_within_the_limit) {
  struct {
    const char* name;
    std::size_t limit;
    std::optional<std::string> want;
  } cases[] = {
      {"within the limit", 5, "hello"},
      {"past the limit", 4, std::nullopt},
  };
  for (const auto& c : cases) {
    pipe_ends p;
    ASSERT_EQ(::write(p.out, "hello", 5), 5);
    p.close_out();
    EXPECT_EQ(read_to_end(p.in, c.limit, monotonic_ms() + 1000), c.want) << c.name;
  }
}

// screen holds the pipe once it has written: the reader lets its own end go
// then, on the first bytes alone, and the text ends when the writer's does.
TEST(read_to_end, the_first_bytes_are_told_once) {
  pipe_ends p;
  ASSERT_EQ(::write(p.out, "ab", 2), 2);
  const int writer = ::dup(p.out);
  ASSERT_GE(writer, 0);
  int told = 0;
  const auto got = read_to_end(p.in, 100, monotonic_ms() + 1000, [&] {
    ++told;
    p.close_out();
    if (::write(writer, "cd", 2) != 2) ADD_FAILURE() << "the second write";
    ::close(writer);
  });
  EXPECT_EQ(got, "abcd");
  EXPECT_EQ(told, 1);
}

void on_alarm(int) {}

// A writer that never ends gives none at the deadline, also when a signal
// breaks into the wait first.
TEST(read_to_end, a_pipe_left_open_gives_none_at_the_deadline) {
  struct sigaction alarm_action = {}, before = {};
  alarm_action.sa_handler = on_alarm;  // no SA_RESTART: the wait is broken into
  ASSERT_EQ(::sigaction(SIGALRM, &alarm_action, &before), 0);
  for (const bool signalled : {false, true}) {
    pipe_ends p;
    ASSERT_EQ(::write(p.out, "a", 1), 1);
    const itimerval soon = {{0, 0}, {0, signalled ? 20000 : 0}};
    ASSERT_EQ(::setitimer(ITIMER_REAL, &soon, nullptr), 0);
    const long long start = monotonic_ms();
    EXPECT_EQ(read_to_end(p.in, 100, start + 100), std::nullopt) << signalled;
    EXPECT_LT(monotonic_ms() - start, 1000) << signalled;
  }
  ::sigaction(SIGALRM, &before, nullptr);
}

}  // namespace
}  // namespace nebhelp
