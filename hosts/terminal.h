// The terminal host: draws on the controlling terminal through the renderer
// and reads keys in raw mode from standard input, through the key decoder.
// What it finds on the screen at start comes from a start reader; a plain
// terminal cannot be read back, so there its start cells are unknown.
#pragma once

#include <functional>
#include <memory>

#include "hosts/key_decoder.h"
#include "hosts/render.h"
#include "services/host.h"

namespace nebhelp {

// The screen at start and how to draw on the terminal it came from.
struct terminal_start {
  screen start;
  render_style style;
};

// Reads the start screen for a terminal of the given size.
using start_reader = std::function<terminal_start(int columns, int rows)>;

// Sets columns and rows to the size of the terminal at fd; false, leaving
// them, when fd is not a terminal or has no size.
bool terminal_size(int fd, int& columns, int& rows);

// Unknown cells: code 0 everywhere, so no topic is made up from a screen that
// cannot be read, and the unknown cell under the cursor counts as the
// terminal's default background.
terminal_start unknown_start(int columns, int rows);

// Gives none when there is no controlling terminal, or its keys cannot be
// read in raw mode. The keys are decoded by the given table.
std::unique_ptr<host> open_terminal_host(const start_reader& read_start = unknown_start,
                                         key_table keys = key_table::xterm);

}  // namespace nebhelp
