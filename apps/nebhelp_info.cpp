// nebhelp-info: builds NEBHELP.TXT and NEBHELP.IDX from the GNU info manuals
// on this machine, one entry a node.
#include <cstdio>
#include <cstdlib>

#include "apps/cli.h"
#include "info/info_import.h"
#include "lookup/set_folders.h"
#include "system/clock.h"

namespace {

// Turns the command line into one or two imports of info manuals, each done by import_into, which
// enters the target directory, runs the importer and prints its messages and a one-line summary.
// main settles a single options object first (folders, deadline, whether other manuals are kept)
// and hands it to the import. With neither -C nor MANUAL a second import follows, for which main
// changes that same object, so the order of the two matters. The exit status is success only when
// each import that was run succeeded.
constexpr const char* program = "nebhelp-info";

constexpr const char* description =
    "Builds NEBHELP.TXT from the GNU info manuals installed, one entry a node\n"
    "titled with its manual, and then NEBHELP.IDX. A node is named by the\n"
    "manual's directory entries (\"xargs\" for its Invoking xargs) and its index\n"
    "terms, and by its own name where none of those names it; a name that\n"
    "several manuals give leads to the first manual's node, in the order of their\n"
    "names. With no MANUAL it takes every manual in the info folders ($INFOPATH,\n"
    "or /usr/local/share/info and /usr/share/info); without -C too, the Python\n"
    "library's manual makes the user's set python of its own, named as a programmer\n"
    "names it (os.path.join, str.split, print).\n\n"
    "Exit status: 0 done, 2 failed (a manual named not found or not read, nothing\n"
    "to import, a file that cannot be written, bad options).";

// Builds one line piece by piece, a clause appearing only where there is something to count: 3
// manuals, 40 nodes and 2 files left out give "3 manuals imported (40 nodes), 2 files left out".
// The notes are only counted here, and not at all with verbose, since import_into has then listed
// them.
void print_report(const nebhelp::info_import_report& report, const std::string& directory,
                  bool verbose, const char* label = "") {
  using nebhelp::count_of;
  std::printf("%s: %s%s imported (%s)", program, label,
              count_of(report.manuals, "manual", "manuals").c_str(),
              count_of(report.nodes, "node", "nodes").c_str());
  if (!report.left_out.empty())
    std::printf(", %s left out", count_of(report.left_out.size(), "file", "files").c_str());
  if (report.unnamed)
    std::printf("; %s left out, with no name free to find %s by",
                count_of(report.unnamed, "node", "nodes").c_str(),
                report.unnamed == 1 ? "it" : "them");
  if (!report.notes.empty() && !verbose)
    std::printf("; %s, see --verbose", count_of(report.notes.size(), "note", "notes").c_str());
  std::printf("\n");
  if (report.pair_written) nebhelp::cli::print_written(program, report.written, directory, verbose);
}

// Imports into the directory, made when missing, and says what it did.
bool import_into(const std::string& directory, const nebhelp::info_import_options& options,
                 bool verbose, const char* label) {
  // The importer is given no directory, so its files go where this call has moved the program. It
  // has to come first, and when it fails nothing is imported and no summary is printed.
  if (!nebhelp::cli::enter_new_directory(directory, program)) return false;
  nebhelp::info_import_report report;
  nebhelp::diagnostics problems;
  // The result is held until the messages and the summary are out, so a failed import is still
  // reported in full.
  const bool imported = nebhelp::import_info_manuals(options, report, problems);
  if (verbose) {
    nebhelp::cli::print(program, report.left_out);
    nebhelp::cli::print(program, report.notes);
  }
  nebhelp::cli::print(program, problems, verbose);
  print_report(report, directory, verbose, label);
  // With stdout sent to a pipe or a file the summary would sit in the buffer; flushing puts it out
  // before a second import says anything.
  std::fflush(stdout);
  return imported;
}

}  // namespace

int main(int argc, char** argv) {
  CLI::App app{description, program};
  std::string directory;
  nebhelp::info_import_options options;
  bool verbose = false;
  app.add_option("-C", directory,
                 "Directory to write NEBHELP.TXT and NEBHELP.IDX in, made when missing "
                 "(default: the folder info of the user's help set, $XDG_DATA_HOME/nebhelp or "
                 "~/.local/share/nebhelp)")
      ->type_name("DIR");
  app.add_option("MANUAL", options.manuals,
                 "Manuals to import, such as coreutils, or info files by their path; without "
                 "-C, added to the manuals that the user's set holds")
      ->type_name("")
      ->check([](const std::string& s) {
        // CLI11 takes an empty string from a check as accepted, and any other string as the error
        // to show.
        return nebhelp::valid_manual_name(s) ? "" : "'" + s + "' is not a manual's name";
      });
  app.add_flag("-v,--verbose", verbose,
               "List each file left out, and what the manuals hold that the set cannot show");
  if (const auto status = nebhelp::cli::parse(app, argc, argv)) return *status;
  // Naming a manual adds it to the user's set, as plain nebhelp-info made it.
  options.keep_others = directory.empty();
  if (directory.empty()) {
    const auto user = nebhelp::cli::user_help_set(program);
    if (!user) return nebhelp::cli::failure;
    directory = *user + "/" + nebhelp::set_folder::info;
  }
  // getenv gives null when INFOPATH is unset, and that null is handed on as it is.
  options.folders = nebhelp::info_folders(std::getenv("INFOPATH"));
  options.deadline_ms =
      nebhelp::deadline_setting("NEBHELP_INFO_MANUAL_MS", nebhelp::manual_deadline_ms);
  // A plain run makes the Python set beside the info set, from the Python
  // library's manual, which the info set then leaves out.
  const bool plain = options.keep_others && options.manuals.empty();
  options.python_apart = plain;
  bool imported = import_into(directory, options, verbose, "");
  if (plain) {
    const std::string python = nebhelp::python_manual(options.folders);
    if (python.empty()) {
      std::printf(
          "%s: python: no Python manual in the info folders; the package python3-doc "
          "gives it\n",
          program);
    } else {
      options.manuals = {python};
      // This set is to hold the one manual alone, so nothing else is kept; and python_apart, left
      // on, would leave out the very manual being imported.
      options.keep_others = options.python_apart = false;
      // Cuts the info folder off again to get the folder beside it: "/data/nebhelp/info" gives
      // "/data/nebhelp".
      const std::string sets = directory.substr(0, directory.rfind('/'));
      // The import stands to the left of &&, so the Python set is made even when the info import
      // failed, while that failure still counts in the exit status.
      imported = import_into(sets + "/" + nebhelp::set_folder::python, options, verbose,
                             (std::string(nebhelp::set_folder::python) + ": ").c_str()) &&
                 imported;
    }
  }
  return imported ? nebhelp::cli::success : nebhelp::cli::failure;
}
