// Picks where the help is shown, by what nebhelp is attached to: the Linux
// console when it is there and readable, then tmux, then the plain terminal.
#pragma once

#include <memory>

#include "services/host.h"

namespace nebhelp {

// Gives none when there is no terminal at all.
std::unique_ptr<host> open_host();

}  // namespace nebhelp
