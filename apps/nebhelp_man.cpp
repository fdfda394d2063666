// nebhelp-man: builds NEBHELP.TXT and NEBHELP.IDX from the man pages on this
// machine, one entry a page.
#include <clocale>
#include <cstdio>

#include "apps/tool_options.h"
#include "man/man_import.h"

namespace {

constexpr const char* program = "nebhelp-man";

}  // namespace

int main(int argc, char** argv) {
  CLI::App app{
      "Builds NEBHELP.TXT from man pages, one entry a page whose header is the page's\n"
      "NAME line, and then NEBHELP.IDX as nebhelp-index does. With no PAGE it takes\n"
      "every page of the sections named: 2 and 3, the C library, by default.",
      program};
  std::string directory;
  nebhelp::man_import_options options;
  std::vector<std::string> sections;
  app.add_option("-C", directory, "Directory to write NEBHELP.TXT and NEBHELP.IDX in")
      ->type_name("DIR");
  app.add_option("--section", sections, "A section to import (repeatable; default 2 and 3)")
      ->type_name("N")
      ->allow_extra_args(false)
      ->check([](const std::string& s) {
        return nebhelp::valid_section(s) ? "" : "'" + s + "' is not a man section";
      });
  app.add_option("PAGE", options.pages, "Pages to import, such as printf or printf(3)")
      ->type_name("")
      ->check([](const std::string& s) {
        return nebhelp::valid_page_name(s) ? "" : "'" + s + "' is not a page name";
      });
  app.add_flag("-v,--verbose", options.verbose, "List each name that the index skips");
  app.add_option("-j,--jobs", options.workers, "Pages rendered at once (default: one a core)");
  if (const auto status = nebhelp::parse_tool_options(app, argc, argv, program)) return *status;
  if (!sections.empty()) options.sections = sections;
  if (!nebhelp::enter_directory(directory, program)) return 2;
  // Transliteration into code page 437 follows the character type locale.
  if (!std::setlocale(LC_CTYPE, "C.UTF-8")) std::setlocale(LC_CTYPE, "");
  options.progress = options.pages.empty();
  return nebhelp::import_man_pages(program, options);
}
