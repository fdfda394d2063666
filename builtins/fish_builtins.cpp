#include "builtins/fish_builtins.h"

#include <algorithm>

#include "authoring/entry_lines.h"
#include "builtins/shell_run.h"
#include "groff/man_page.h"
#include "groff/man_source.h"

namespace nebhelp {
namespace {

struct other_name {
  const char* name;
  const char* of;
};
constexpr other_name other_names[] = {{".", "source"}, {"[", "test"}, {":", "true"}, {"in", "for"}};

}  // namespace

shell_read read_fish_builtins(int deadline_ms, const code_page_converter& to_cp437,
                              std::vector<shell_entry>& entries, diagnostics& skipped,
                              diagnostics& problems) {
  std::string listed;
  // Its data directory first, then a builtin a line.
  if (const shell_read read =
          run_shell({"fish", "--no-config", "-c", "echo $__fish_data_dir; builtin -n"}, {},
                    deadline_ms, listed, problems);
      read != shell_read::done)
    return read;
  const std::vector<std::string_view> lines = lines_of(listed);
  if (lines.empty() || !lines[0].starts_with('/')) {
    problems.push_back({"", 0, "fish named no data directory for its pages", false});
    return shell_read::failed;
  }
  const std::string data(lines[0]);
  for (std::size_t i = 1; i < lines.size(); ++i) {
    const std::string name(lines[i]);
    // A name fit for a file name only: fish's answer is not to lead us elsewhere.
    if (name.empty() || name.find('/') != std::string::npos || name == "..") continue;
    // The page plain or packed, as man keeps its pages.
    const auto path = so_file(data + "/man", "man1/" + name + ".1");
    diagnostics unread;
    const auto source = path ? read_man_source(*path, unread) : std::nullopt;
    if (!source) continue;
    help_page page;
    std::string failed;
    if (!render_man_page(*source, data + "/man", to_cp437, deadline_ms, page, failed)) {
      skipped.push_back({*path, 0, "skipped: " + failed, false});
      continue;
    }
    const std::string_view title = std::string_view(page.header).substr(1);
    const std::size_t dash = title.find(" - ");
    shell_entry e{name, "builtin", {name}, "", std::move(page.body)};
    if (dash != std::string_view::npos) e.description = std::string(title.substr(dash + 3));
    entries.push_back(std::move(e));
  }
  for (const other_name& o : other_names) {
    // A name with a page of its own keeps it; "in" is no builtin of its own.
    const bool own_page = std::any_of(entries.begin(), entries.end(), [&](const shell_entry& e) {
      return e.names.front() == o.name;
    });
    if (own_page) continue;
    const auto of = std::find_if(entries.begin(), entries.end(),
                                 [&](const shell_entry& e) { return e.names.front() == o.of; });
    if (of != entries.end()) of->names.emplace_back(o.name);
  }
  return shell_read::done;
}

}  // namespace nebhelp
