// The PC character set: each of the 256 codes as its screen glyph in Unicode,
// and the way back from Unicode text to PC codes.
#pragma once

#include <string>
#include <string_view>

namespace nebhelp {

// What a character that the PC set lacks becomes: a code above 0x7F, so that
// it ends a topic like the screen's other non-ASCII characters.
inline constexpr unsigned char cp437_unknown = 0xFE;

// The glyph of a PC code; code 0 shows as a blank, control codes as their symbols.
char32_t cp437_glyph(unsigned char code);

// Appends the UTF-8 form of the glyph of a PC code.
void append_glyph(std::string& out, unsigned char code);

// The PC code of a Unicode character: ASCII and control codes as they are,
// every other glyph of the set by its code, anything else cp437_unknown.
unsigned char cp437_code(char32_t c);

// Decodes one UTF-8 character at text[i] and moves i past it; a malformed byte
// gives U+FFFD and moves one byte.
char32_t next_utf8(std::string_view text, std::size_t& i);

}  // namespace nebhelp
