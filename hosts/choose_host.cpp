#include "hosts/choose_host.h"

#include <cstdlib>

#include "hosts/kitty.h"
#include "hosts/linux_console.h"
#include "hosts/screen.h"
#include "hosts/terminal.h"
#include "hosts/tmux.h"

namespace nebhelp {
namespace {

bool set(const char* name) {
  const char* value = std::getenv(name);
  return value && *value;
}

}  // namespace

std::unique_ptr<host> open_host(std::string& note) {
  if (auto console = open_linux_console_host(note)) return console;
  // The help itself reads no environment; finding the host is the host's
  // business. What the bindings hand over comes first: a multiplexer's
  // variables are also those of the programs run inside another one.
  if (started_by_kitty()) return open_kitty_host();
  if (set("NEBHELP_SCREEN")) return open_screen_host();
  if (set("TMUX")) return open_tmux_host();
  if (set("STY") && set("WINDOW")) return open_screen_host();
  return open_terminal_host();
}

}  // namespace nebhelp
