// nebhelp-man: builds NEBHELP.TXT and NEBHELP.IDX from the man pages on this
// machine, one entry a page.
#include <unistd.h>

#include <clocale>
#include <cstdio>
#include <cstdlib>
#include <filesystem>

#include "apps/cli.h"
#include "lookup/entry.h"
#include "lookup/index.h"
#include "man/man_import.h"
#include "system/help_set.h"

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

std::string thousands(std::int64_t n) {
  std::string digits = std::to_string(n), out;
  for (std::size_t i = 0; i < digits.size(); ++i) {
    if (i && (digits.size() - i) % 3 == 0) out += ',';
    out += digits[i];
  }
  return out;
}

// Without -C, the user's own help set, which nebhelp finds from anywhere;
// false, with a message, when there is none to make.
bool choose_user_set(std::string& directory) {
  const auto user = nebhelp::user_help_dir(std::getenv("XDG_DATA_HOME"), std::getenv("HOME"));
  if (!user) {
    nebhelp::cli::print(program, "no -C DIR, and no HOME for the user's help set");
    return false;
  }
  directory = *user;
  return true;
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
  if (!report.pair_written) return;
  const nebhelp::help_pair& pair = report.written;
  const std::string in = directory.empty() ? "" : nebhelp::cli::shown(directory) + "/";
  std::printf("%s: wrote %s%s (%s bytes) and %s%s (%s", program, in.c_str(),
              nebhelp::text_file_name, thousands(pair.text_bytes).c_str(), in.c_str(),
              nebhelp::index_file_name, count_of(pair.names, "name", "names").c_str());
  if (pair.warnings)
    std::printf("; %s%s", count_of(pair.warnings, "warning", "warnings").c_str(),
                verbose ? "" : ", see --verbose");
  std::printf(")\n");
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
  app.add_option("-j,--jobs", options.workers, "Pages rendered at once (default: one a core)");
  if (const auto status = nebhelp::cli::parse(app, argc, argv)) return *status;
  if (!sections.empty()) options.sections = sections;
  if (directory.empty() && !choose_user_set(directory)) return nebhelp::cli::failure;
  // The folder of the help set is made when missing, as a writer of files would.
  if (std::error_code failed; !std::filesystem::create_directories(directory, failed) && failed) {
    nebhelp::cli::print(program, {{directory, 0, "cannot be made: " + failed.message()}});
    return nebhelp::cli::failure;
  }
  if (!nebhelp::cli::enter_directory(directory, program)) return nebhelp::cli::failure;
  // Transliteration into code page 437 follows the character type locale.
  if (!std::setlocale(LC_CTYPE, "C.UTF-8")) std::setlocale(LC_CTYPE, "");
  if (options.pages.empty() && ::isatty(STDERR_FILENO)) options.progress = show_progress;
  nebhelp::man_import_report report;
  nebhelp::diagnostics problems;
  const bool imported = nebhelp::import_man_pages(options, report, problems);
  if (verbose) nebhelp::cli::print(program, report.skipped_pages);
  nebhelp::cli::print(program, problems, verbose);
  print_report(report, directory, verbose);
  return imported ? nebhelp::cli::success : nebhelp::cli::failure;
}
