// Where a help set is found when none is named: the current directory, then
// the user's own, then the one installed with the programs. Both files of a
// set always come from one directory.
#pragma once

#include <optional>
#include <string>
#include <vector>

namespace nebhelp {

// The user's help set: $XDG_DATA_HOME/nebhelp, or ~/.local/share/nebhelp;
// none without either variable.
std::optional<std::string> user_help_dir(const char* xdg_data_home, const char* home);

// The installed help set for a program at exe: share/nebhelp under the
// install prefix, found from the program's own place, so it holds wherever
// the programs were installed.
std::string installed_help_dir(const std::string& exe);

// The directories to look in, in order: ".", the user's, the installed one.
std::vector<std::string> help_set_dirs(const char* xdg_data_home, const char* home,
                                       const std::string& exe);

// The first of dirs that holds a NEBHELP.IDX, or none.
std::optional<std::string> find_help_set(const std::vector<std::string>& dirs);

// Makes the first directory of help_set_dirs that holds a help set the
// current one, for this program and its environment, and gives it; stays
// where it is, giving none, when none does.
std::optional<std::string> enter_help_set();

}  // namespace nebhelp
