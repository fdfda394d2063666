// nebhelp: help on the word under the cursor, on the screen the user has.
#include <cstdio>

#include "hosts/choose_host.h"
#include "lookup/run.h"
#include "services/console.h"
#include "system/help_set.h"

int main() {
  nebhelp::enter_help_set();
  auto host = nebhelp::open_host();
  if (!host) {
    std::fputs("nebhelp: no terminal to show help on\n", stderr);
    return 255;
  }
  nebhelp::init_console(*host);
  return nebhelp::run_help() & 0xFF;
}
