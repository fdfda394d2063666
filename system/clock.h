// Milliseconds on the monotonic clock, for timeouts.
#pragma once

#include <ctime>

namespace nebhelp {

inline long long monotonic_ms() {
  timespec t;
  ::clock_gettime(CLOCK_MONOTONIC, &t);
  return t.tv_sec * 1000LL + t.tv_nsec / 1000000;
}

}  // namespace nebhelp
