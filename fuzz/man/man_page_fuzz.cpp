// The man-page reader on any rendered text and any source: an entry made of
// it has one header line that begins with "#", a title that fits, and a body of
// whole lines that nebhelp shows as lines of that entry, none of which can end
// it or is read in pieces.
#include <clocale>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "man/man_page.h"

namespace {

iconv_t converter;

[[noreturn]] void fail() {
  std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  std::setlocale(LC_CTYPE, "C.UTF-8");
  converter = nebhelp::open_cp437_converter();
  return converter == reinterpret_cast<iconv_t>(-1);
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view input(reinterpret_cast<const char*>(data), size);
  // A link's target is a part of the source's one line.
  const std::string target = nebhelp::so_target(input);
  if (target.find('\n') != std::string::npos || input.find(target) == std::string_view::npos)
    fail();
  nebhelp::help_page page;
  std::string why;
  if (!nebhelp::help_page_from(input, converter, page, why)) {
    if (why.empty()) fail();
    return 0;
  }
  if (page.header.size() < 2 || page.header[0] != '#') fail();
  // A title that nebhelp shows whole, whichever name is the page's own.
  const std::string title = nebhelp::fitted_title(page.header.substr(1), input.substr(0, 8));
  if (title.empty() || title.size() > static_cast<std::size_t>(nebhelp::man_width)) fail();
  for (const char c : page.header)
    if (c == '\n' || c == '\r' || c == 0x1A) fail();
  std::string_view body = page.body;
  while (!body.empty()) {
    const std::size_t end = body.find('\n');
    if (end == std::string_view::npos) fail();  // every line whole
    const std::string_view line = body.substr(0, end);
    if (line.starts_with('#')) fail();  // it would end the entry
    if (line.size() > static_cast<std::size_t>(nebhelp::man_width)) fail();  // read in pieces
    if (line.find('\r') != std::string_view::npos || line.find('\x1A') != std::string_view::npos)
      fail();  // dropped, or the end of the text, for nebhelp
    body.remove_prefix(end + 1);
  }
  return 0;
}
