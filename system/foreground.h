// What runs in the foreground of a window whose bindings cannot say (GNU
// screen, kitty): the window's first process is found by the variables it
// was started with, and its terminal's foreground process group, which
// /proc tells, names the program.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace nebhelp {

// The process, other than this one, that leads a session on a terminal and
// was started with every one of `assignments` (NAME=VALUE) in its
// environment; the earliest started where several are. None where no
// process of ours is such.
std::optional<int> window_process(const std::vector<std::string>& assignments);

// The name of the program in the foreground of the terminal of process pid
// (its terminal's foreground process group, /proc/PID/stat's tpgid, and
// that group's leader's /proc/TPGID/comm); "" when it is unknown.
std::string foreground_program(int pid);

// Whether a program's name (as foreground_program gives it, a login
// shell's with "-" before it) is a shell's: where it runs in the
// foreground, it waits at its prompt.
bool is_shell(std::string_view program);

}  // namespace nebhelp
