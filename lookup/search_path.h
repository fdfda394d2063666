// Where the help sets are: the search path, from NEBHELP_PATH or by default
// from where the key was pressed, and the user's own directory. Both files of
// a set always come from one directory. sets.h walks the path made here. It
// asks the system only for what a directory holds and where the running
// program is, so it needs nothing of system/ above it.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "lookup/sets.h"

namespace nebhelp {

// The user's help sets: $XDG_DATA_HOME/nebhelp, or ~/.local/share/nebhelp;
// none without either variable.
std::optional<std::string> user_help_dir(const char* xdg_data_home, const char* home);

// Where nebhelp keeps what it can make again: $XDG_CACHE_HOME/nebhelp, or
// ~/.cache/nebhelp; none without either variable.
std::optional<std::string> user_cache_dir(const char* xdg_cache_home, const char* home);

// The installed help set for a program at exe: share/nebhelp under the
// install prefix, found from the program's own place, so it holds wherever
// the programs were installed.
std::string installed_help_dir(const std::string& exe);

// Where the key was pressed: at a shell prompt, or in code (an editor, any
// other program), which orders the user's sets.
enum class help_context { code, prompt };

struct path_settings {
  const char* nebhelp_path = nullptr;  // NEBHELP_PATH, or none
  const char* xdg_data_home = nullptr;
  const char* home = nullptr;
  std::string exe;  // the program's own path; "" for no installed set
  help_context context = help_context::code;
  // In code, the language written there: its set comes first
  // (set_folder::of_language: "python" the user's set python, "c" the
  // programming set, "c++" cpp); "" for none.
  std::string language = "";
  // The shell whose prompt the key was pressed at ("" for none known), and
  // the user's login shell (SHELL, a path or a name): their builtins come
  // first among the builtins' sets.
  std::string shell = "";
  const char* login_shell = nullptr;
};

// The shells whose builtins the user's set of builtins holds, one set a
// shell in the folder of its name, in the order that serves where no shell
// is known.
inline const std::vector<std::string> builtin_shells{"bash", "zsh", "fish"};

// builtin_shells with the shell that runs where the key was pressed first,
// then the login shell (a path or a name, "-" before a login shell's
// name), each where it is one of them.
std::vector<std::string> shell_order(std::string_view shell, const char* login_shell);

// The search path. NEBHELP_PATH's directories, colon-separated, where an
// empty element stands for the default path; without it, the default: ".",
// the user's sets of each kind in the context's order (the prompt's:
// builtins, commands, info, programming, conventions; code's: the
// language's set, then programming, commands, info, builtins, conventions;
// the builtins each shell's in shell_order, then those that an older import
// left in the folder itself),
// the user's other sets (the subdirectories that hold a NEBHELP.IDX, in name
// order), the user's directory itself, the installed set. A directory that
// comes twice counts where it comes first.
std::vector<help_set> search_path(const path_settings& settings);

// How the screen names a set that the user named by its directory: by the
// directory's last part.
std::string set_name(const std::string& directory);

// The running program's own path, for the installed set; "" when unknown.
std::string own_program();

// Whether dir holds a NEBHELP.IDX.
bool holds_help_set(const std::string& dir);

}  // namespace nebhelp
