// Text from outside turned into code page 437, the character set that nebhelp
// shows: through iconv with transliteration, so that a character the PC set
// lacks becomes the nearest it has (a curly quote a straight one) or "?".
#pragma once

#include <iconv.h>

#include <string>
#include <string_view>

namespace nebhelp {

// An open converter, closed when it goes; it moves, never copies, so each
// converter is closed once.
struct code_page_converter {
  iconv_t cd = reinterpret_cast<iconv_t>(-1);
  bool from_utf8 = false;  // a character without a transliteration is then a whole sequence

  code_page_converter() = default;
  code_page_converter(iconv_t opened, bool utf8) : cd(opened), from_utf8(utf8) {}
  code_page_converter(code_page_converter&& other) noexcept;
  code_page_converter& operator=(code_page_converter&& other) noexcept;
  ~code_page_converter();
};

// Sets the character type locale to a UTF-8 one (C.UTF-8, else the user's),
// which iconv's transliteration into code page 437 follows. Importers call
// it once before they open converters.
void use_transliterating_locale();

// A converter from the character set `from` (an iconv name such as "UTF-8"
// or "ISO-8859-15"); its cd is (iconv_t)-1 when iconv knows no such set. Needs
// LC_CTYPE set to a UTF-8 locale for the best transliteration.
code_page_converter open_code_page_converter(const char* from);

inline bool usable(const code_page_converter& converter) {
  return converter.cd != reinterpret_cast<iconv_t>(-1);
}

// Whether every byte of the text is part of a UTF-8 character.
bool is_utf8(std::string_view text);

// The text in code page 437; a character without even a transliteration, or a
// byte that is not a character of the set, becomes one "?".
std::string to_code_page(const code_page_converter& converter, std::string_view text);

}  // namespace nebhelp
