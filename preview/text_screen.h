// Screens as plain text: UTF-8 lines to PC cells and back.
#pragma once

#include <string>
#include <string_view>

#include "services/screen.h"

namespace nebhelp {

// A screen of blanks in attribute 0x07 holding the lines of text (UTF-8,
// mapped to PC codes), cut to the screen's size; cursor from 0.
screen screen_from_text(std::string_view text, int columns, int rows, int cursor_x, int cursor_y);

// The screen's rows in UTF-8, trailing blanks cut, one line each.
std::string screen_as_text(const screen& s);

}  // namespace nebhelp
