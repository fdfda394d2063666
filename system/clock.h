// Milliseconds on the monotonic clock, for timeouts, and the settings that
// change a deadline.
#pragma once

#include <climits>
#include <cstdlib>
#include <ctime>

namespace nebhelp {

inline long long monotonic_ms() {
  timespec t;
  ::clock_gettime(CLOCK_MONOTONIC, &t);
  return t.tv_sec * 1000LL + t.tv_nsec / 1000000;
}

// The milliseconds that the environment variable holds, where it holds a
// positive number, else fallback: a slow machine may need a longer deadline,
// and a test a shorter one.
inline int deadline_setting(const char* variable, int fallback) {
  const char* set = std::getenv(variable);
  char* end = nullptr;
  const long ms = set ? std::strtol(set, &end, 10) : 0;
  return ms > 0 && ms <= INT_MAX && *end == '\0' ? static_cast<int>(ms) : fallback;
}

}  // namespace nebhelp
