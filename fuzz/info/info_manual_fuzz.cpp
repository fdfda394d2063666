// The info reader on any manual, in any number of files: every name it gives
// leads to a node it holds, and each node becomes an entry whose title fits
// beside the banner and whose body is whole lines that nebhelp shows as they
// are: none too long, none that begins with "#", no control byte anywhere.
#include <clocale>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>

#include "authoring/entry_lines.h"
#include "info/info_entry.h"
#include "info/info_manual.h"

namespace {

nebhelp::code_page_converter converter;

// Between the files of one input, as in the seeds.
constexpr std::string_view file_break = "\n--next-file--\n";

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
  std::string_view input(reinterpret_cast<const char*>(data), size);
  std::vector<nebhelp::info_file> files;
  for (;;) {
    const std::size_t end = input.find(file_break);
    files.push_back({"part" + std::to_string(files.size()), std::string(input.substr(0, end))});
    if (end == std::string_view::npos) break;
    input.remove_prefix(end + file_break.size());
  }
  for (const std::string& part : nebhelp::info_parts(files[0].bytes))
    if (part.find('/') != std::string::npos || part.empty()) fail("a part in another folder");
  const nebhelp::info_manual manual = nebhelp::read_info_manual("fuzz", files);
  for (const auto* names : {&manual.terms, &manual.directory})
    for (const nebhelp::info_name& n : *names)
      if (n.node >= manual.nodes.size() || n.name.empty()) fail("a name that leads nowhere");
  constexpr std::size_t limit = 40;
  for (const nebhelp::info_node& node : manual.nodes) {
    if (node.file >= files.size()) fail("a node of no file");
    const nebhelp::node_entry e = nebhelp::entry_of_node(manual, node, converter, limit);
    if (e.title.empty() || e.title.size() > nebhelp::longest_title)
      fail("a title that does not fit");
    for (const char c : e.title)
      if (control(c)) fail("a control byte in a title");
    std::string_view body = e.body;
    std::size_t lines = 0;
    while (!body.empty()) {
      const std::size_t end = body.find('\n');
      if (end == std::string_view::npos) fail("a line without its line feed");
      const std::string_view line = body.substr(0, end);
      if (line.starts_with('#')) fail("a line that would end the entry");
      if (line.size() > nebhelp::longest_shown_line) fail("a line read in pieces");
      for (const char c : line)
        if (control(c)) fail("a control byte in the text");
      body.remove_prefix(end + 1);
      ++lines;
    }
    // The lines kept, and one that says how many more there are.
    if (lines > limit + (e.lines_left ? 1 : 0)) fail("more lines than the limit");
  }
  return 0;
}
