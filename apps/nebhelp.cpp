// nebhelp: help on the word under the cursor, on the screen the user has.
#include <cstdio>
#include <string>

#include "hosts/choose_host.h"
#include "lookup/run.h"
#include "services/console.h"
#include "system/help_set.h"

int main() {
  nebhelp::enter_help_set();
  std::string note;
  int status;
  {
    auto host = nebhelp::open_host(note);
    if (!host) {
      std::fputs("nebhelp: no terminal to show help on\n", stderr);
      return 255;
    }
    nebhelp::init_console(*host);
    status = nebhelp::run_help() & 0xFF;
  }  // the host gives the terminal back here, before anything is said
  if (!note.empty()) std::fprintf(stderr, "%s\n", note.c_str());
  return status;
}
