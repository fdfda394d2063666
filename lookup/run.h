// The program's whole life: take the topic from the screen, show its help
// entry or "Not found", and give the code of the key that ends it.
#pragma once

namespace nebhelp {

// Needs init_console first. Gives the key code, 0-255.
int run_help();

}  // namespace nebhelp
