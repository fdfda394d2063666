/*
 * Wraps an iconv descriptor in an object that owns it, and uses it to turn text into code page 437
 * bytes. The descriptor keeps conversion state between calls, so one converter must not serve two
 * threads at once. Set the locale before opening a converter, and check it with usable before
 * converting.
 */
#include "authoring/code_page.h"

#include <cerrno>
#include <clocale>
#include <cstring>
#include <mutex>
#include <utility>
#include <vector>

namespace nebhelp {

void use_transliterating_locale() {
  // Once: importers that run side by side each ask for it, and setlocale
  // may not run while another thread converts.
  static std::once_flag once;
  std::call_once(once, [] {
    if (!std::setlocale(LC_CTYPE, "C.UTF-8")) std::setlocale(LC_CTYPE, "");
  });
}

code_page_converter open_code_page_converter(const char* from) {
  return {::iconv_open("CP437//TRANSLIT", from),
          ::strcasecmp(from, "UTF-8") == 0 || ::strcasecmp(from, "UTF8") == 0};
}

code_page_converter::code_page_converter(code_page_converter&& other) noexcept
    : cd(std::exchange(other.cd, reinterpret_cast<iconv_t>(-1))), from_utf8(other.from_utf8) {}

code_page_converter& code_page_converter::operator=(code_page_converter&& other) noexcept {
  if (this != &other) {
    // The descriptor held so far is closed before it is overwritten, or it would leak; the
    // self-check above keeps a converter from closing its own.
    if (usable(*this)) ::iconv_close(cd);
    cd = std::exchange(other.cd, reinterpret_cast<iconv_t>(-1));
    from_utf8 = other.from_utf8;
  }
  return *this;
}

code_page_converter::~code_page_converter() {
  if (usable(*this)) ::iconv_close(cd);
}

bool is_utf8(std::string_view text) {
  for (std::size_t i = 0; i < text.size();) {
    const auto c = static_cast<unsigned char>(text[i]);
    const std::size_t n = c < 0x80                ? 1
                          : c >= 0xC2 && c < 0xE0 ? 2
                          : c >= 0xE0 && c < 0xF0 ? 3
                          : c >= 0xF0 && c < 0xF5 ? 4
                                                  : 0;
    // Rejects a byte that cannot lead, and a sequence cut off by the end of the text, which also
    // keeps the reads below in bounds.
    if (n == 0 || i + n > text.size()) return false;
    for (std::size_t k = 1; k < n; ++k)
      if ((static_cast<unsigned char>(text[i + k]) & 0xC0) != 0x80) return false;
    i += n;
  }
  return true;
}

std::string to_code_page(const code_page_converter& converter, std::string_view text) {
  std::string out;
  std::vector<char> input(text.begin(), text.end());
  char* in = input.data();
  std::size_t left = input.size();
  char buffer[4096];
  ::iconv(converter.cd, nullptr, nullptr, nullptr, nullptr);
  while (left > 0) {
    char* to = buffer;
    std::size_t room = sizeof buffer;
    const std::size_t done = ::iconv(converter.cd, &in, &left, &to, &room);
    // Appended before the error is looked at, so that what was converted ahead of a bad character
    // precedes its "?". On E2BIG the loop simply goes on with an emptied buffer.
    out.append(buffer, static_cast<std::size_t>(to - buffer));
    if (done == static_cast<std::size_t>(-1) && errno != E2BIG) {
      out += '?';
      // At least one byte is skipped, so the loop always advances. In UTF-8 the continuation bytes
      // go too: E2 98 83, if refused, gives one "?", not three.
      do {
        ++in;
        --left;
      } while (converter.from_utf8 && left > 0 && (static_cast<unsigned char>(*in) & 0xC0) == 0x80);
    }
  }
  return out;
}

}  // namespace nebhelp
