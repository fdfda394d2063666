#include "hosts/choose_host.h"

#include <cstdlib>

#include "hosts/linux_console.h"
#include "hosts/terminal.h"
#include "hosts/tmux.h"

namespace nebhelp {

std::unique_ptr<host> open_host(std::string& note) {
  if (auto console = open_linux_console_host(note)) return console;
  // The help itself reads no environment; finding the host is the host's
  // business, and tmux announces itself only there.
  const char* tmux = std::getenv("TMUX");
  if (tmux && *tmux) return open_tmux_host();
  return open_terminal_host();
}

}  // namespace nebhelp
