// nebhelp-man: builds NEBHELP.TXT and NEBHELP.IDX from the man pages on this
// machine, one entry a page.
#include <unistd.h>

#include <clocale>
#include <cstdio>
#include <cstdlib>
#include <filesystem>

#include "apps/cli.h"
#include "builtins/builtins_import.h"
#include "lookup/entry.h"
#include "lookup/index.h"
#include "man/man_import.h"

namespace {

constexpr const char* program = "nebhelp-man";

void show_progress(std::size_t done, std::size_t total) {
  constexpr int width = 40;
  const int filled = total ? static_cast<int>(width * done / total) : width;
  std::fprintf(stderr, "\r%s: [%s%s] %zu/%zu pages", program, std::string(filled, '#').c_str(),
               std::string(width - filled, ' ').c_str(), done, total);
  if (done == total) std::fputc('\n', stderr);
  std::fflush(stderr);
}

void print_report(const nebhelp::man_import_report& report, const std::string& directory,
                  bool verbose) {
  using nebhelp::count_of;
  std::printf("%s: %s imported, %s of them (links) folded in, %zu skipped\n", program,
              count_of(report.imported, "page", "pages").c_str(),
              count_of(report.aliases, "alias", "aliases").c_str(), report.skipped);
  if (report.skipped) {
    std::string causes;
    for (const auto& [cause, pages] : report.skip_causes)
      causes += (causes.empty() ? "" : ", ") + std::to_string(pages) + " " + cause;
    std::printf("%s: skipped: %s%s\n", program, causes.c_str(), verbose ? "" : "; see --verbose");
  }
  if (report.pair_written) nebhelp::cli::print_written(program, report.written, directory, verbose);
}

void print_builtins(const nebhelp::builtins_report& report, const std::string& directory,
                    bool verbose) {
  std::string shells;
  for (const nebhelp::shell_count& c : report.shells) {
    shells += shells.empty() ? "" : ", ";
    if (!c.installed)
      shells += c.why;  // "zsh is not installed"
    else if (!c.why.empty())
      shells += c.shell + " failed";
    else
      shells += nebhelp::count_of(c.entries, "entry", "entries") + " of " + c.shell;
    if (c.left_out)
      shells += " (" + std::to_string(c.left_out) + " left out: an earlier shell has their names)";
  }
  std::printf("%s: builtins: %s\n", program, shells.c_str());
  if (report.pair_written) nebhelp::cli::print_written(program, report.written, directory, verbose);
}

// The shells' builtins in their own set, for the shells' prompt.
bool import_builtins_into(const std::string& directory, bool verbose) {
  if (!nebhelp::cli::enter_new_directory(directory, program)) return false;
  nebhelp::builtins_report report;
  nebhelp::diagnostics problems;
  const bool imported = nebhelp::import_builtins(
      {.shells = nebhelp::shell_order(std::getenv("SHELL"))}, report, problems);
  if (verbose) nebhelp::cli::print(program, report.skipped);
  nebhelp::cli::print(program, problems, verbose);
  print_builtins(report, directory, verbose);
  return imported;
}

}  // namespace

int main(int argc, char** argv) {
  CLI::App app{
      "Builds NEBHELP.TXT from man pages, one entry a page whose header is the page's\n"
      "NAME line, and then NEBHELP.IDX as nebhelp-index does. With no PAGE it takes\n"
      "every page of the sections named: 3 and 2, the C library, by default.\n\n"
      "Exit status: 0 done, 2 failed (a page not found, nothing to import, a file\n"
      "that cannot be written, bad options).",
      program};
  std::string directory;
  nebhelp::man_import_options options;
  std::vector<std::string> sections;
  bool verbose = false;
  app.add_option("-C", directory,
                 "Directory to write NEBHELP.TXT and NEBHELP.IDX in, made when missing "
                 "(default: the user's help set, $XDG_DATA_HOME/nebhelp or ~/.local/share/nebhelp)")
      ->type_name("DIR");
  app.add_option("--section", sections,
                 "A section to import (repeatable; the first named wins a name that pages of two "
                 "share; default 3, then 2)")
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
  app.add_flag("-v,--verbose", verbose, "List each page and each name that the import skips");
  bool builtins_only = false;
  app.add_flag("--builtins", builtins_only,
               "Make only the set of the shells' builtins and keywords (default: in the folder "
               "builtins of the user's help set)")
      ->excludes("PAGE")
      ->excludes("--section");
  app.add_option("-j,--jobs", options.workers, "Pages rendered at once (default: one a core)");
  if (const auto status = nebhelp::cli::parse(app, argc, argv)) return *status;
  if (!sections.empty()) options.sections = sections;
  // The default import makes the builtins' set too, beside the man pages'.
  const bool plain = directory.empty() && sections.empty() && options.pages.empty();
  if (directory.empty()) {
    const auto user = nebhelp::cli::user_help_set(program);
    if (!user) return nebhelp::cli::failure;
    directory = *user;
  }
  const std::string builtins_dir =
      plain ? std::filesystem::absolute(directory + "/builtins").string() : directory;
  if (builtins_only)
    return import_builtins_into(builtins_dir, verbose) ? nebhelp::cli::success
                                                       : nebhelp::cli::failure;
  if (!nebhelp::cli::enter_new_directory(directory, program)) return nebhelp::cli::failure;
  // Transliteration into code page 437 follows the character type locale.
  if (!std::setlocale(LC_CTYPE, "C.UTF-8")) std::setlocale(LC_CTYPE, "");
  if (options.pages.empty() && ::isatty(STDERR_FILENO)) options.progress = show_progress;
  nebhelp::man_import_report report;
  nebhelp::diagnostics problems;
  const bool imported = nebhelp::import_man_pages(options, report, problems);
  if (verbose) nebhelp::cli::print(program, report.skipped_pages);
  nebhelp::cli::print(program, problems, verbose);
  print_report(report, directory, verbose);
  const bool builtins = !plain || import_builtins_into(builtins_dir, verbose);
  return imported && builtins ? nebhelp::cli::success : nebhelp::cli::failure;
}
