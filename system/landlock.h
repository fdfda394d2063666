// Confinement of a program that we run to the files it needs: a Landlock
// ruleset, where the kernel has Landlock (Linux 5.13 and later), under which
// it can read only beneath the paths given and run only what is given to run.
#pragma once

#include <string>
#include <vector>

namespace nebhelp {

struct confinement {
  std::vector<std::string> readable;  // files and folders it may read
  std::vector<std::string> runnable;  // those it may read and run: programs, libraries
};

// The Landlock ABI of the running kernel; 0 where it has none or has it off.
int landlock_abi();

// A ruleset for landlock_restrict_self, its descriptor closed on exec: every
// file access is handled, and only reading (and running) what the
// confinement names is allowed, and writing /dev/null. Paths that do not
// exist are left out. -1 where the kernel has no Landlock.
int landlock_ruleset(const confinement& c);

}  // namespace nebhelp
