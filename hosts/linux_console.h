// The Linux console host: the screen is read from, and written back to, the
// virtual console's /dev/vcsaN, whose attributes are the PC's own and whose
// characters go through the font's map; keys come from the terminal in raw mode.
#pragma once

#include <memory>
#include <string>
#include <string_view>

#include "hosts/console_font.h"
#include "services/host.h"
#include "system/diagnostic.h"

namespace nebhelp {

// The host over an open vcsa file, the device or a regular file in its
// layout, readable and writable. The screen's size is that of the terminal
// tty_fd (80x25 when it has none); bells, and a cursor past where the header
// can put it, go there too. Keys come from key_fd. The cells are font
// positions of font, PC codes by default. It closes vcsa_fd and tty_fd (when
// not -1) at its end.
std::unique_ptr<host> make_vcsa_host(int vcsa_fd, int tty_fd, int key_fd,
                                     const font_map& font = make_font_map({}));

// The number N of the virtual console /dev/ttyN that is the controlling
// terminal in the text of /proc/PID/stat, or 0 when it is something else.
int console_of_stat(std::string_view stat);

// The host on the vcsa device of our console, through the map of its font.
// When it opens only for reading, the screen is read from it and the help
// drawn through the terminal renderer. When it opens not at all, gives none
// and adds a diagnostic that says, to be printed after the run, what access
// is missing.
std::unique_ptr<host> open_vcsa_device_host(const std::string& device, diagnostics& problems);

// Gives none unless the controlling terminal is a virtual console; then as
// open_vcsa_device_host on its /dev/vcsaN.
std::unique_ptr<host> open_linux_console_host(diagnostics& problems);

}  // namespace nebhelp
