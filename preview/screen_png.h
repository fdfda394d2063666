// The PC screen as a picture: each cell's glyph from a console font in the
// 16 PC colours, with the cursor as the underline a PC shows.
#pragma once

#include <string>

#include "preview/psf_font.h"
#include "services/screen.h"

namespace nebhelp {

// An 8x16 PC font from the kbd package's console fonts: a VGA font, with the
// PC characters it lacks taken from others of the same size.
bool load_pc_font(psf_font& font, diagnostics& problems);

// Writes the screen as a PNG of columns x width by rows x height pixels;
// false, with why, when it cannot.
bool write_screen_png(const screen& s, const psf_font& font, const std::string& path,
                      diagnostics& problems);

// The same with the default font.
bool write_screen_png(const screen& s, const std::string& path, diagnostics& problems);

}  // namespace nebhelp
