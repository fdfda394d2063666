// Waits and reads on pipes: what each read says of the pipe, and a wait that
// a signal breaks into lasting to its deadline.
#include "system/pipe_reads.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/time.h>
#include <unistd.h>

#include <csignal>

#include "system/clock.h"

namespace nebhelp {
namespace {

TEST(read_ready, tells_data_nothing_yet_the_end_and_a_failure) {
  int ends[2];
  ASSERT_EQ(::pipe2(ends, O_NONBLOCK), 0);
  std::string text = "kept ";
  EXPECT_EQ(read_ready(ends[0], text), read_result::not_ready);
  ASSERT_EQ(::write(ends[1], "ab", 2), 2);
  EXPECT_EQ(read_ready(ends[0], text), read_result::data);
  EXPECT_EQ(text, "kept ab");
  ::close(ends[1]);
  EXPECT_EQ(read_ready(ends[0], text), read_result::ended);
  ::close(ends[0]);
  EXPECT_EQ(read_ready(ends[0], text), read_result::failed);
  EXPECT_EQ(text, "kept ab");
}

void on_alarm(int) {}

TEST(wait_ready, a_signal_does_not_end_the_wait_before_its_deadline) {
  struct sigaction alarm_action = {}, before = {};
  alarm_action.sa_handler = on_alarm;  // no SA_RESTART: poll is broken into
  ASSERT_EQ(::sigaction(SIGALRM, &alarm_action, &before), 0);
  int ends[2];
  ASSERT_EQ(::pipe(ends), 0);
  const itimerval soon = {{0, 0}, {0, 20000}};
  ASSERT_EQ(::setitimer(ITIMER_REAL, &soon, nullptr), 0);
  pollfd p = {ends[0], POLLIN, 0};
  const long long start = monotonic_ms();
  EXPECT_EQ(wait_ready(&p, 1, start + 150), 0);
  EXPECT_GE(monotonic_ms() - start, 150);
  ::sigaction(SIGALRM, &before, nullptr);
  ::close(ends[0]);
  ::close(ends[1]);
}

}  // namespace
}  // namespace nebhelp
