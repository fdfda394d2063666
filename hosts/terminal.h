// The plain terminal host: draws on the controlling terminal and reads keys
// from it in raw mode, or from standard input when that is not a terminal. It
// cannot read back what the terminal shows, so its start cells are unknown.
#pragma once

#include <memory>

#include "hosts/host.h"

namespace nebhelp {

// Gives none when there is no controlling terminal.
std::unique_ptr<host> open_terminal_host();

}  // namespace nebhelp
