#include "hosts/choose_host.h"

#include <cstdlib>

#include "hosts/kitty.h"
#include "hosts/linux_console.h"
#include "hosts/screen.h"
#include "hosts/terminal.h"
#include "hosts/tmux.h"
#include "system/foreground.h"

namespace nebhelp {
namespace {

bool set(const char* name) {
  const char* value = std::getenv(name);
  return value && *value;
}

std::string variable(const char* name) {
  const char* value = std::getenv(name);
  return value ? value : "";
}

}  // namespace

std::unique_ptr<host> open_host(diagnostics& problems,
                                const std::optional<prompt_lookup>& at_prompt) {
  if (auto console = open_linux_console_host(problems)) return console;
  // The help itself reads no environment; finding the host is the host's
  // business. What the bindings hand over comes first: a multiplexer's
  // variables are also those of the programs run inside another one.
  if (started_by_kitty()) return open_kitty_host(at_prompt);
  if (set("NEBHELP_SCREEN")) return open_screen_host(at_prompt);
  if (set("TMUX")) return open_tmux_host(at_prompt);
  if (set("STY") && set("WINDOW")) return open_screen_host(std::nullopt);
  return open_terminal_host();
}

std::string window_program(const std::string& kitty_window, const std::string& pane_process) {
  // tmux names the pane's first process; kitty's or screen's was started by
  // the same session as nebhelp, with the window's own id.
  std::optional<int> window;
  if (!pane_process.empty()) {
    window = std::stoi(pane_process);
  } else if (started_by_kitty() && !kitty_window.empty() && set("KITTY_PID")) {
    window =
        window_process({"KITTY_WINDOW_ID=" + kitty_window, "KITTY_PID=" + variable("KITTY_PID")});
  } else if (set("NEBHELP_SCREEN") && set("STY")) {
    const std::string handoff = variable("NEBHELP_SCREEN");
    window = window_process(
        {"WINDOW=" + handoff.substr(0, handoff.find(' ')), "STY=" + variable("STY")});
  }
  return window ? foreground_program(*window) : "";
}

}  // namespace nebhelp
