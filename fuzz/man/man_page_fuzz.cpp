// The man-page reader on any rendered text and any source: an entry made of
// it has one header line that begins with "#", a title that fits, and a body of
// whole lines that nebhelp shows as lines of that entry, none of which can end
// it or is read in pieces; so has each entry of an option paragraph.
#include <algorithm>
#include <clocale>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "groff/man_page.h"
#include "groff/man_source.h"
#include "man/man_options.h"

namespace {

nebhelp::code_page_converter converter;

[[noreturn]] void fail() {
  std::abort();
}

// Lines that nebhelp shows as lines of their entry.
void check_lines(std::string_view body) {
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
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  std::setlocale(LC_CTYPE, "C.UTF-8");
  converter = nebhelp::open_code_page_converter("UTF-8");
  return !nebhelp::usable(converter);
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view input(reinterpret_cast<const char*>(data), size);
  // A link's target is a part of the source's one line.
  const std::string target = nebhelp::so_target(input);
  if (target.find('\n') != std::string::npos || input.find(target) == std::string_view::npos)
    fail();
  // No ".so" line reaches groff from a tree that holds no page.
  const std::string guarded = nebhelp::guarded_source(input, "/nonexistent/man");
  for (std::string_view rest = guarded; !rest.empty();) {
    const std::size_t end = std::min(rest.find('\n'), rest.size());
    std::string_view line = rest.substr(0, end);
    rest.remove_prefix(std::min(end + 1, rest.size()));
    if (line.empty() || (line[0] != '.' && line[0] != '\'')) continue;
    line.remove_prefix(std::min(line.find_first_not_of(" \t", 1), line.size()));
    if (line.starts_with("so") && (line.size() == 2 || line[2] == ' ' || line[2] == '\t')) fail();
  }
  nebhelp::names_surely_too_long(input);
  nebhelp::help_page page;
  std::string why;
  if (!nebhelp::help_page_from(input, converter, page, why)) {
    if (why.empty()) fail();
    return 0;
  }
  if (page.header.size() < 2 || page.header[0] != '#') fail();
  // A title that nebhelp shows whole, whichever name is the page's own.
  const std::string title = nebhelp::fitted_title(page.header.substr(1), input.substr(0, 8));
  if (title.empty() || title.size() > nebhelp::title_width) fail();
  for (const char c : page.header)
    if (c == '\n' || c == '\r' || c == 0x1A) fail();
  for (const nebhelp::option_paragraph& o : nebhelp::option_paragraphs(page.body)) {
    if (o.forms.empty() || o.text.empty() || o.text.back() != '\n') fail();
    for (const std::string& form : o.forms)
      if (form.size() < 2 || form[0] != '-') fail();
    check_lines(o.text);
  }
  check_lines(page.body);
  return 0;
}
