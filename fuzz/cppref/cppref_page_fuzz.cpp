// The C++ reference's page reader on any bytes: a page it reads gives a
// title that fits beside the banner, and a body of whole lines that nebhelp
// shows as they are: none longer than 78 columns, none that begins with "#",
// no control byte anywhere.
#include <clocale>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string_view>

#include "authoring/entry_lines.h"
#include "authoring/help_scan.h"
#include "cppref/cppref_page.h"

namespace {

nebhelp::code_page_converter converter;

[[noreturn]] void fail(const char* why) {
  std::fprintf(stderr, "%s\n", why);
  std::abort();
}

bool control(char c) {
  return static_cast<unsigned char>(c) < 0x20 || c == 0x7F;
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  std::setlocale(LC_CTYPE, "C.UTF-8");
  converter = nebhelp::open_code_page_converter("UTF-8");
  return !nebhelp::usable(converter);
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view html(reinterpret_cast<const char*>(data), size);
  const auto page = nebhelp::read_cppref_page(html, converter);
  if (!page) return 0;
  const std::string title = nebhelp::entry_title(page->heading, page->summary);
  if (title.size() > nebhelp::longest_title) fail("a title too long for the banner's row");
  for (const char c : title)
    if (control(c)) fail("a control byte in the title");
  if (!page->body.empty() && page->body.back() != '\n') fail("a body line without its line feed");
  for (const std::string_view line : nebhelp::lines_of(page->body)) {
    if (line.size() > nebhelp::longest_shown_line) fail("a line longer than 78 columns");
    if (line.starts_with('#')) fail("a line that begins an entry");
    for (const char c : line)
      if (control(c)) fail("a control byte in the body");
  }
  return 0;
}
