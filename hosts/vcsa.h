// The Linux console's /dev/vcsa layout: rows, columns, cursor column, cursor
// row (from 0), then character and attribute for each cell, row by row.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "services/screen.h"

namespace nebhelp {

// Parses vcsa bytes; on failure gives nothing and says why in error.
std::optional<screen> parse_vcsa(std::string_view bytes, std::string& error);

std::string format_vcsa(const screen& s);

}  // namespace nebhelp
