#include "system/foreground.h"

#include <dirent.h>
#include <unistd.h>

#include <algorithm>
#include <charconv>
#include <string_view>

#include "system/files.h"

namespace nebhelp {
namespace {

// The fields of /proc/PID/stat after the program's name, which may hold
// blanks and parentheses of its own: field 3 (state) is the first.
std::vector<std::string_view> stat_fields(std::string_view stat) {
  std::vector<std::string_view> fields;
  const std::size_t close = stat.rfind(')');
  if (close == std::string_view::npos) return fields;
  stat.remove_prefix(close + 1);
  while (!stat.empty()) {
    stat.remove_prefix(std::min(stat.find_first_not_of(' '), stat.size()));
    const std::size_t end = std::min(stat.find(' '), stat.size());
    if (end > 0) fields.push_back(stat.substr(0, end));
    stat.remove_prefix(end);
  }
  return fields;
}

// Field n (from 1, as proc(5) counts) of a stat's fields, as a number.
std::optional<long long> stat_number(const std::vector<std::string_view>& fields, std::size_t n) {
  if (n < 3 || n - 3 >= fields.size()) return std::nullopt;
  const std::string_view f = fields[n - 3];
  long long value = 0;
  const auto [end, error] = std::from_chars(f.data(), f.data() + f.size(), value);
  if (error != std::errc() || end != f.data() + f.size()) return std::nullopt;
  return value;
}

constexpr std::size_t session_field = 6, tty_field = 7, tpgid_field = 8, start_field = 22;

}  // namespace

namespace {

// Of the processes named (decimal pids), the one window_process looks for.
template <typename names>
std::optional<int> window_among(const names& pids, const std::vector<std::string>& assignments) {
  std::optional<int> found;
  long long found_start = 0;
  const int self = static_cast<int>(::getpid());
  for (const std::string_view name : pids) {
    int pid = 0;
    const auto [end, error] = std::from_chars(name.data(), name.data() + name.size(), pid);
    if (error != std::errc() || end != name.data() + name.size() || pid == self) continue;
    const std::string dir = "/proc/" + std::string(name);
    const auto stat = read_whole_file(dir + "/stat");
    if (!stat) continue;
    const auto fields = stat_fields(*stat);
    const auto session = stat_number(fields, session_field), tty = stat_number(fields, tty_field),
               start = stat_number(fields, start_field);
    // Only a session's leader on a terminal: the window's first process.
    if (!session || *session != pid || !tty || *tty == 0 || !start) continue;
    if (found && *start >= found_start) continue;
    // Another user's environment cannot be read, and is not looked for.
    const auto environment = read_whole_file(dir + "/environ");
    if (!environment) continue;
    const bool all = std::all_of(assignments.begin(), assignments.end(), [&](const std::string& a) {
      const std::string_view env = *environment;
      for (std::size_t at = 0; at < env.size();) {
        const std::size_t zero = std::min(env.find('\0', at), env.size());
        if (env.substr(at, zero - at) == a) return true;
        at = zero + 1;
      }
      return false;
    });
    if (all) {
      found = pid;
      found_start = *start;
    }
  }
  return found;
}

// The words of a list parted by blanks.
std::vector<std::string_view> words_of(std::string_view text) {
  std::vector<std::string_view> words;
  while (!text.empty()) {
    text.remove_prefix(std::min(text.find_first_not_of(" \n"), text.size()));
    const std::size_t end = std::min(text.find_first_of(" \n"), text.size());
    if (end > 0) words.push_back(text.substr(0, end));
    text.remove_prefix(end);
  }
  return words;
}

}  // namespace

std::optional<int> window_process(const std::vector<std::string>& assignments) {
  // The program that started us (screen's server, kitty) mostly started the
  // window too: its children are a few where /proc may hold thousands.
  const std::string parent = std::to_string(::getppid());
  if (const auto children = read_whole_file("/proc/" + parent + "/task/" + parent + "/children"))
    if (const auto found = window_among(words_of(*children), assignments)) return found;
  DIR* proc = ::opendir("/proc");
  if (!proc) return std::nullopt;
  std::vector<std::string> pids;
  while (const dirent* entry = ::readdir(proc))
    pids.emplace_back(entry->d_name);
  ::closedir(proc);
  return window_among(pids, assignments);
}

std::string foreground_program(int pid) {
  const auto stat = read_whole_file("/proc/" + std::to_string(pid) + "/stat");
  const auto group = stat ? stat_number(stat_fields(*stat), tpgid_field) : std::nullopt;
  if (!group || *group <= 0) return "";
  auto comm = read_whole_file("/proc/" + std::to_string(*group) + "/comm");
  if (!comm) return "";
  if (!comm->empty() && comm->back() == '\n') comm->pop_back();
  return *comm;
}

bool is_shell(std::string_view program) {
  if (program.starts_with('-')) program.remove_prefix(1);
  static constexpr std::string_view shells[] = {"sh",   "bash",   "zsh",   "fish", "dash", "ksh",
                                                "mksh", "tcsh",   "csh",   "yash", "ash",  "posh",
                                                "nu",   "elvish", "xonsh", "pwsh"};
  return std::find(std::begin(shells), std::end(shells), program) != std::end(shells);
}

}  // namespace nebhelp
