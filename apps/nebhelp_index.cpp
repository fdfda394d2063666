// nebhelp-index: writes NEBHELP.IDX from NEBHELP.TXT, or checks the pair as
// nebhelp reads it, or writes both from a project's own text.
#include <algorithm>
#include <cstdio>
#include <filesystem>

#include "apps/cli.h"
#include "authoring/index_build.h"
#include "authoring/index_check.h"
#include "lookup/entry.h"
#include "lookup/index.h"
#include "system/import_signals.h"
#include "text/text_import.h"

namespace {

constexpr const char* program = "nebhelp-index";

constexpr const char* description =
    "Writes NEBHELP.IDX from NEBHELP.TXT in the current directory (or -C DIR),\n"
    "or with --check reads the pair as nebhelp does and reports each fault.\n\n"
    "The names of an entry are the words of its title (the header line after its\n"
    "\"#\") before the first \" - \", split at commas and blanks; a title without\n"
    "\" - \" gives its first word. \"#strcpy, strcat - copy a string\" gives the\n"
    "names strcpy and strcat. Records are written longest name first, so that no\n"
    "name hides a longer one that it begins; the numbers are the byte offsets of\n"
    "the entries' \"#\". Names of more than 30 characters, names with bytes that\n"
    "no topic holds and repeated names are skipped with a warning.\n\n"
    "With --from it writes both files from text a project has: a Markdown file\n"
    "gives an entry at each heading (#, ## and ###), named by the heading; a\n"
    "folder an entry for each text file in it, named by the file's name.\n\n"
    "Exit status: 0 done (or, with --check, no fault, warnings at most), 1 faults\n"
    "found by --check, 2 failed (a file that cannot be read or written, errors in\n"
    "the text, bad options).";

// The paths are the absolute forms of the sources, in the same order, since the current directory
// may have changed by now. Both lists go to standard error before the summary on standard output,
// which is printed even when the import failed.
int write_from(const std::vector<std::string>& paths, const std::vector<std::string>& sources,
               const std::string& directory) {
  nebhelp::text_import_report report;
  nebhelp::diagnostics problems;
  const bool written = nebhelp::import_text_files(paths, sources, report, problems);
  nebhelp::cli::print(program, report.left_out);
  // Warnings in this list are held back, whereas what was left out is printed in full just above.
  nebhelp::cli::print(program, problems, false);
  std::printf("%s: %s from %s", program,
              nebhelp::count_of(report.entries, "entry", "entries").c_str(),
              nebhelp::count_of(report.files, "file", "files").c_str());
  // Each tail is added only for a count above zero, so a run with nothing left out or dropped ends
  // after the number of files.
  if (report.unnamed)
    std::printf("; %s left out, with no name free to find %s by",
                nebhelp::count_of(report.unnamed, "entry", "entries").c_str(),
                report.unnamed == 1 ? "it" : "them");
  if (report.not_text)
    std::printf("; %s left out", nebhelp::count_of(report.not_text, "file that is not text",
                                                   "files that are not text")
                                     .c_str());
  if (report.control_bytes)
    std::printf("; %s dropped",
                nebhelp::count_of(report.control_bytes, "control byte", "control bytes").c_str());
  std::printf("\n");
  // This hangs on the report's own flag and not on the result that sets the exit status. Passing
  // true drops the pointer to --verbose, an option this program does not have.
  if (report.pair_written) nebhelp::cli::print_written(program, report.written, directory, true);
  return written ? nebhelp::cli::success : nebhelp::cli::failure;
}

}  // namespace

// The order matters: the command line is parsed, the sources are made absolute, the directory is
// entered, and only then does one of the three jobs run. The check and the index write use bare
// file names, so they work on whatever directory is current.
int main(int argc, char** argv) {
  CLI::App app{description, program};
  std::string directory;
  bool check = false, crlf = false, lf = false;
  app.add_option("-C", directory, "Directory that holds NEBHELP.TXT and NEBHELP.IDX")
      ->type_name("DIR");
  auto* check_flag = app.add_flag("--check", check, "Check the existing pair; write nothing");
  auto* crlf_flag = app.add_flag("--crlf", crlf, "End the index lines with CR LF");
  auto* lf_flag = app.add_flag("--lf", lf, "End the index lines with LF alone");
  crlf_flag->excludes(lf_flag);
  // With these exclusions the parse turns down --check or --from beside a line end, so the
  // branches below need not weigh one against the other.
  check_flag->excludes(crlf_flag)->excludes(lf_flag);
  std::vector<std::string> sources;
  app.add_option("--from", sources,
                 "Markdown files and folders of text to write NEBHELP.TXT and NEBHELP.IDX from")
      ->type_name("FILE")
      ->excludes(check_flag)
      ->excludes(crlf_flag)
      ->excludes(lf_flag);
  if (const auto status = nebhelp::cli::parse(app, argc, argv)) return *status;
  // The sources are named from where the program was started, -C or not.
  std::vector<std::string> paths;
  // absolute() starts from the current directory, which -C changes next: started in /p with -C /q,
  // README.md must become /p/README.md and not /q/README.md.
  for (const std::string& source : sources)
    paths.push_back(std::filesystem::absolute(source).string());
  // A set made from a project's text may go where none was before.
  if (!(sources.empty() || directory.empty()
            ? nebhelp::cli::enter_directory(directory, program)
            : nebhelp::cli::enter_new_directory(directory, program)))
    return nebhelp::cli::failure;
  nebhelp::diagnostics problems;
  if (!sources.empty()) return write_from(paths, sources, directory);
  if (check) {
    const bool checked =
        nebhelp::check_index(nebhelp::text_file_name, nebhelp::index_file_name, problems);
    nebhelp::cli::print(program, problems);
    // Warnings alone leave the status at 0. A check that returns false gives 2 whatever the list
    // holds, so 1 is kept for a check that went through and found a fault.
    const bool faults = std::any_of(problems.begin(), problems.end(),
                                    [](const nebhelp::diagnostic& d) { return !d.warning; });
    return !checked ? nebhelp::cli::failure
           : faults ? nebhelp::cli::faults_found
                    : nebhelp::cli::success;
  }
  // Called before the write begins; --check has returned by now and writes nothing.
  nebhelp::clean_up_on_signals();
  // At most one of the two flags gets past the parse, so the order of these tests does not matter.
  const auto ends = crlf ? nebhelp::line_end::crlf
                    : lf ? nebhelp::line_end::lf
                         : nebhelp::line_end::as_text;
  nebhelp::index_build built;
  const bool written = nebhelp::write_index(nebhelp::text_file_name, nebhelp::index_file_name, ends,
                                            built, problems);
  // Printed before the result is looked at, since a write that succeeds can still have warnings to
  // tell.
  nebhelp::cli::print(program, problems);
  if (!written) return nebhelp::cli::failure;
  std::printf("%s: wrote %s: %s\n", program, nebhelp::index_file_name,
              nebhelp::count_of(built.records.size(), "name", "names").c_str());
  return nebhelp::cli::success;
}
