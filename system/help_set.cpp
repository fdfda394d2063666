/*
 * Picks the directory whose NEBHELP.IDX will be used. Candidates are built as plain strings in
 * order of preference and probed one after another; the first hit becomes the working directory,
 * so relative names opened afterwards resolve there.
 */
#include "system/help_set.h"

#include <limits.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>

namespace nebhelp {

std::optional<std::string> user_help_dir(const char* xdg_data_home, const char* home) {
  // A relative XDG_DATA_HOME is invalid and ignored, as the base directory rules say.
  if (xdg_data_home && *xdg_data_home == '/') return std::string(xdg_data_home) + "/nebhelp";
  if (home && *home) return std::string(home) + "/.local/share/nebhelp";
  return std::nullopt;
}

std::string installed_help_dir(const std::string& exe) {
  const std::size_t slash = exe.rfind('/');
  // A program at /opt/x/bin/tool gives /opt/x/bin; a name without a slash gives the current
  // directory.
  const std::string bin = slash == std::string::npos ? "." : exe.substr(0, slash);
  return bin + "/" NEBHELP_DATA_FROM_BIN;
}

std::vector<std::string> help_set_dirs(const char* xdg_data_home, const char* home,
                                       const std::string& exe) {
  std::vector<std::string> dirs{"."};
  if (auto user = user_help_dir(xdg_data_home, home)) dirs.push_back(*user);
  if (!exe.empty()) dirs.push_back(installed_help_dir(exe));
  return dirs;
}

std::optional<std::string> find_help_set(const std::vector<std::string>& dirs) {
  for (const std::string& dir : dirs) {
    struct stat st;
    if (::stat((dir + "/NEBHELP.IDX").c_str(), &st) == 0 && S_ISREG(st.st_mode)) return dir;
  }
  return std::nullopt;
}

std::optional<std::string> enter_help_set() {
  // The usual case first: the program's own place is read only when needed.
  if (find_help_set({"."})) return ".";
  char exe[PATH_MAX];
  // readlink writes no terminator, so its count sets the string's length. A failure gives an empty
  // name, which leaves the installed directory out of the list.
  const ssize_t n = ::readlink("/proc/self/exe", exe, sizeof exe - 1);
  const std::string program = n > 0 ? std::string(exe, static_cast<std::size_t>(n)) : "";
  const auto dir =
      find_help_set(help_set_dirs(std::getenv("XDG_DATA_HOME"), std::getenv("HOME"), program));
  // A set that was found but cannot be entered counts as none, so a returned directory is the
  // current one.
  if (dir && ::chdir(dir->c_str()) != 0) return std::nullopt;
  return dir;
}

}  // namespace nebhelp
