// Turns PC screens into terminal output: CP437 glyphs in the 16 PC colours,
// only the cells that changed since the last screen shown.
#pragma once

#include <string>

#include "services/screen.h"

namespace nebhelp {

struct render_style {
  // The PC background colour that is shown as the terminal's own default
  // background (SGR 49), or -1 for none.
  int default_background = -1;
};

// Bytes that bring a terminal showing `last` to `now`, cursor included; with
// no last screen, or one of another size, every cell is drawn.
std::string render_update(const screen& now, const screen* last, const render_style& style);

// The whole screen as coloured lines, for a terminal's scrollback.
std::string render_lines(const screen& s, const render_style& style);

}  // namespace nebhelp
