/*
 * Turns the settings into the ordered list of directories that lookups walk. search_path either
 * takes the default whole or splits the given list, putting the default in at each empty element.
 * Both routes append through add, which drops a directory already there, so the order of the calls
 * is the order of precedence. Apart from the extra folders that other_sets finds, nothing is
 * checked for being there, so whoever walks the path must cope with missing directories.
 */
#include "lookup/search_path.h"

#include <dirent.h>
#include <limits.h>
#include <unistd.h>

#include <algorithm>

#include "lookup/set_folders.h"
#include "services/text_file.h"

namespace nebhelp {
namespace {

// The sets that the default imports write, by kind, in each context's order.
// The file formats and conventions (man's sections 5 and 7) come last in
// both: passwd and time name commands and calls before they name a file or
// an overview.
const std::vector<std::string> prompt_kinds{set_folder::builtins, set_folder::commands,
                                            set_folder::info, set_folder::programming,
                                            set_folder::conventions};
// other_sets also uses this list to tell the kinds from other folders, so a new kind belongs in
// both lists.
const std::vector<std::string> code_kinds{set_folder::programming, set_folder::commands,
                                          set_folder::info, set_folder::builtins,
                                          set_folder::conventions};

// The subdirectories of the user's directory, other than the kinds', that
// hold an index, in name order.
std::vector<std::string> other_sets(const std::string& user) {
  std::vector<std::string> names;
  DIR* dir = ::opendir(user.c_str());
  if (!dir) return names;
  while (const dirent* entry = ::readdir(dir)) {
    const std::string name = entry->d_name;
    // The dot test drops "." and ".." along with hidden folders. A language's folder such as
    // python is no kind and is listed here, even when add_default has already put it first; add
    // then drops the repeat.
    if (name[0] != '.' &&
        std::find(code_kinds.begin(), code_kinds.end(), name) == code_kinds.end() &&
        holds_help_set(user + "/" + name))
      names.push_back(name);
  }
  ::closedir(dir);
  // readdir promises no order, so without the sort precedence could differ between machines.
  std::sort(names.begin(), names.end());
  return names;
}

void add(std::vector<help_set>& path, std::string directory, std::string name) {
  // Directories are compared as written: "/a" and "/a/" count as two.
  const auto same = [&](const help_set& s) { return s.directory == directory; };
  if (std::none_of(path.begin(), path.end(), same))
    path.push_back({std::move(directory), std::move(name)});
}

void add_default(std::vector<help_set>& path, const path_settings& settings) {
  // enter_set knows the current directory by exactly this spelling.
  add(path, ".", ".");
  if (const auto user = user_help_dir(settings.xdg_data_home, settings.home)) {
    if (settings.context == help_context::code && !settings.language.empty()) {
      // For "c" this is the programming folder, which the loop below then adds without effect.
      const std::string set = set_folder::of_language(settings.language);
      add(path, *user + "/" + set, set);
    }
    for (const std::string& kind :
         settings.context == help_context::prompt ? prompt_kinds : code_kinds) {
      if (kind == set_folder::builtins)
        for (const std::string& shell : shell_order(settings.shell, settings.login_shell))
          add(path, *user + "/" + kind + "/" + shell, kind + "/" + shell);
      add(path, *user + "/" + kind, kind);
    }
    for (const std::string& other : other_sets(*user))
      add(path, *user + "/" + other, other);
    add(path, *user, "user");
  }
  if (!settings.exe.empty()) add(path, installed_help_dir(settings.exe), "installed");
}

}  // namespace

std::vector<std::string> shell_order(std::string_view shell, const char* login_shell) {
  std::vector<std::string> order = builtin_shells;
  std::string_view login = login_shell ? login_shell : "";
  // "/usr/bin/zsh" becomes "zsh"; a name without a slash stays whole.
  login.remove_prefix(login.rfind('/') == std::string_view::npos ? 0 : login.rfind('/') + 1);
  // The one named last goes to the front last.
  for (std::string_view first : {login, shell}) {
    if (first.starts_with('-')) first.remove_prefix(1);
    const auto at = std::find(order.begin(), order.end(), first);
    // The others keep their order: with login shell zsh and shell fish, bash zsh fish becomes zsh
    // bash fish, then fish zsh bash. An empty or unknown name changes nothing.
    if (at != order.end()) std::rotate(order.begin(), at, at + 1);
  }
  return order;
}

std::string set_name(const std::string& directory) {
  // Trailing slashes are passed over: "/opt/help/" gives end 8, slash 4, start 5, so "help". A
  // path of slashes alone is returned as it is.
  const std::size_t end = directory.find_last_not_of('/');
  if (end == std::string::npos) return directory;
  const std::size_t slash = directory.rfind('/', end);
  const std::size_t start = slash == std::string::npos ? 0 : slash + 1;
  return directory.substr(start, end + 1 - start);
}

std::optional<std::string> user_cache_dir(const char* xdg_cache_home, const char* home) {
  if (xdg_cache_home && *xdg_cache_home == '/') return std::string(xdg_cache_home) + "/nebhelp";
  if (home && *home) return std::string(home) + "/.cache/nebhelp";
  return std::nullopt;
}

std::optional<std::string> user_help_dir(const char* xdg_data_home, const char* home) {
  // A relative XDG_DATA_HOME is invalid and ignored, as the base directory rules say.
  if (xdg_data_home && *xdg_data_home == '/') return std::string(xdg_data_home) + "/nebhelp";
  if (home && *home) return std::string(home) + "/.local/share/nebhelp";
  return std::nullopt;
}

std::string installed_help_dir(const std::string& exe) {
  const std::size_t slash = exe.rfind('/');
  std::string dir = slash == std::string::npos ? "." : exe.substr(0, slash);
  // With "../share/nebhelp" here, a dir of "/usr/bin" shrinks to "/usr" and gives
  // "/usr/share/nebhelp"; a dir of "." has no part to take off and keeps the "..".
  std::string rest = NEBHELP_DATA_FROM_BIN;
  // The program's path is a real one, so each ".." may take a part off it.
  for (std::size_t up; rest.starts_with("../") && (up = dir.rfind('/')) != std::string::npos &&
                       dir.substr(up + 1) != "..";
       rest.erase(0, 3))
    dir.erase(up);
  return dir + "/" + rest;
}

std::vector<help_set> search_path(const path_settings& settings) {
  std::vector<help_set> path;
  if (!settings.nebhelp_path) {
    add_default(path, settings);
    return path;
  }
  const std::string list = settings.nebhelp_path;
  for (std::size_t start = 0;;) {
    const std::size_t colon = std::min(list.find(':', start), list.size());
    const std::string directory = list.substr(start, colon - start);
    if (directory.empty())
      add_default(path, settings);
    else
      add(path, directory, set_name(directory));
    // Tested only after the element is added, so a trailing colon still yields a last empty
    // element, and an empty list yields the default once.
    if (colon == list.size()) return path;
    start = colon + 1;
  }
}

std::string own_program() {
  char exe[PATH_MAX];
  // readlink writes no terminating zero, so its count sets the string's length; on failure the
  // empty result leaves the installed set off the path.
  const ssize_t n = ::readlink("/proc/self/exe", exe, sizeof exe - 1);
  return n > 0 ? std::string(exe, static_cast<std::size_t>(n)) : "";
}

bool holds_help_set(const std::string& dir) {
  return is_regular_file(dir + "/NEBHELP.IDX");
}

}  // namespace nebhelp
