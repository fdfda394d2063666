// The Linux console's /dev/vcsa layout: rows, columns, cursor column, cursor
// row (from 0), then character and attribute for each cell, row by row. The
// kernel caps each header byte at 255, so a wider screen's size must come
// from its terminal.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "services/screen.h"
#include "system/diagnostic.h"

namespace nebhelp {

// The most that each header byte holds.
inline constexpr int vcsa_header_cap = 255;

// Parses vcsa bytes of a screen of the size its header gives, read from the
// file named file; on failure gives nothing and says why in a diagnostic
// naming it.
std::optional<screen> parse_vcsa(std::string_view bytes, const std::string& file,
                                 diagnostics& problems);

// Parses vcsa bytes of a screen of columns x rows. The header must give that
// size as the kernel does, each number capped at 255, and the cells must fill
// it exactly. A cursor at the cap of a screen wider (or taller) than it is
// past where the header can tell, so it fails too.
std::optional<screen> parse_vcsa(std::string_view bytes, int columns, int rows,
                                 const std::string& file, diagnostics& problems);

// The bytes of a screen, its header capped at 255 as the kernel writes it.
std::string format_vcsa(const screen& s);

}  // namespace nebhelp
