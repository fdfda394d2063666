// nebhelp-man: builds NEBHELP.TXT and NEBHELP.IDX from the man pages on this
// machine, one entry a page: by default the user's three sets, the
// commands, the programming pages and the conventions, and the set of the
// shells' builtins beside them; or one set in the directory named.
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <future>
#include <mutex>
#include <numeric>
#include <optional>
#include <semaphore>

#include "apps/cli.h"
#include "authoring/code_page.h"
#include "builtins/builtins_import.h"
#include "cppref/cppref_import.h"
#include "lookup/entry.h"
#include "lookup/index.h"
#include "lookup/search_path.h"
#include "lookup/set_folders.h"
#include "man/man_files.h"
#include "man/man_import.h"
#include "man/man_record.h"
#include "man/user_sets.h"
#include "services/text_file.h"
#include "system/files.h"

namespace {

constexpr const char* program = "nebhelp-man";

// What one run imports, and where its messages say it went.
struct import_run {
  std::string directory;
  std::string label;  // "commands: " for a set of the user's, "" for -C
  nebhelp::man_import_options options;
  bool verbose = false;
};

void print_report(const nebhelp::man_import_report& report, const import_run& run) {
  using nebhelp::count_of;
  const char* label = run.label.c_str();
  if (!report.pair_written) {  // what was rendered is not in the set
    std::printf("%s: %s%s rendered, none written\n", program, label,
                count_of(report.imported, "page", "pages").c_str());
    std::fflush(stdout);
    return;
  }
  std::printf("%s: %s%s imported, %s of them (links) folded in, %zu skipped", program, label,
              count_of(report.imported, "page", "pages").c_str(),
              count_of(report.aliases, "alias", "aliases").c_str(), report.skipped);
  if (report.options)
    std::printf("; %s of their own", count_of(report.options, "option", "options").c_str());
  if (report.kept) std::printf("; %s kept", count_of(report.kept, "page", "pages").c_str());
  std::printf("\n");
  if (report.skipped) {
    std::string causes;
    for (const auto& [cause, pages] : report.skip_causes)
      causes += (causes.empty() ? "" : ", ") + std::to_string(pages) + " " + cause;
    std::printf("%s: %sskipped: %s%s\n", program, label, causes.c_str(),
                run.verbose ? "" : "; see --verbose");
  }
  if (report.pair_written)
    nebhelp::cli::print_written(program, report.written, run.directory, run.verbose);
  std::fflush(stdout);
}

// What an import has to say, kept until the imports before it have said
// theirs: it prints that and gives whether the import succeeded.
using telling = std::function<bool()>;

// Makes the directory where it is missing; false with why.
bool make_directory(const std::string& directory, nebhelp::diagnostics& problems) {
  std::error_code failed;
  if (std::filesystem::create_directories(directory, failed) || !failed) return true;
  problems.push_back({directory, 0, "cannot be made: " + failed.message()});
  return false;
}

// Imports into the run's directory, made when missing, as a writer of files
// would; what it did is said when told: the messages first, each on a line
// of its own, then the summary. Those that name no file name the directory.
telling import_into(import_run run, nebhelp::man_import_report& report) {
  nebhelp::diagnostics problems;
  run.options.directory = run.directory;
  const bool imported = make_directory(run.directory, problems) &&
                        nebhelp::import_man_pages(run.options, report, problems);
  for (nebhelp::diagnostic& d : problems)
    if (d.file.empty()) d.file = run.directory;
  return [run, report, problems, imported] {
    if (run.verbose) nebhelp::cli::print(program, report.skipped_pages);
    nebhelp::cli::print(program, problems, run.verbose);
    std::fflush(stderr);
    if (report.imported || report.skipped || report.pair_written) print_report(report, run);
    return imported;
  };
}

// What the shells gave, on one line.
void print_builtins(const std::vector<nebhelp::shell_count>& counts) {
  std::string shells;
  for (const nebhelp::shell_count& c : counts) {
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
}

// Runs work holding one of the jobs, where they are given.
template <typename Work>
auto as_a_job(std::counting_semaphore<>* jobs, Work work) {
  if (jobs) jobs->acquire();
  auto result = work();
  if (jobs) jobs->release();
  return result;
}

// One set of builtins imported into its directory.
struct builtins_run {
  std::string directory;
  bool made = false;  // the directory was not there before
  bool imported = false;
  nebhelp::builtins_report report;
  nebhelp::diagnostics problems;
};

// The shells' builtins, for the shells' prompt. With -C, one set of them all
// in that directory, the login shell's first where two share a name. The
// user's sets have one set a shell, in the folder of the shell's name, so
// that the shell where the key is pressed can come first; those are made
// side by side. A shell that is not installed makes none, and the set that
// an older import left in the folder itself goes once they are all made.
telling import_builtins_into(const std::string& directory, bool verbose, bool a_set_a_shell,
                             std::counting_semaphore<>* jobs) {
  const std::vector<std::string> order = nebhelp::shell_order("", std::getenv("SHELL"));
  std::vector<std::vector<std::string>> shells_of;
  for (const std::string& shell : order)
    if (a_set_a_shell) shells_of.push_back({shell});
  if (!a_set_a_shell) shells_of.push_back(order);
  std::vector<std::future<builtins_run>> running;
  for (const std::vector<std::string>& shells : shells_of)
    running.push_back(std::async(std::launch::async, [&, shells] {
      builtins_run run;
      run.directory = a_set_a_shell ? directory + "/" + shells[0] : directory;
      run.made = !std::filesystem::exists(run.directory);
      if (!make_directory(run.directory, run.problems)) return run;
      run.imported = as_a_job(jobs, [&] {
        return nebhelp::import_builtins({.shells = shells, .directory = run.directory}, run.report,
                                        run.problems);
      });
      return run;
    }));
  std::vector<builtins_run> runs;
  for (std::future<builtins_run>& r : running)
    runs.push_back(r.get());
  bool all = true, any_written = false;
  for (builtins_run& run : runs) {
    const std::vector<nebhelp::shell_count>& shells = run.report.shells;
    if (a_set_a_shell && !shells.empty() && !shells[0].installed) {
      std::error_code kept;
      if (run.made) std::filesystem::remove(run.directory, kept);
      continue;
    }
    all = run.imported && all;
    any_written = run.report.pair_written || any_written;
  }
  if (a_set_a_shell && all && any_written)
    for (const char* file : {nebhelp::text_file_name, nebhelp::index_file_name}) {
      std::error_code gone;
      std::filesystem::remove(directory + "/" + file, gone);
    }
  return [runs = std::move(runs), verbose, a_set_a_shell, all] {
    std::vector<nebhelp::shell_count> counts;
    for (const builtins_run& run : runs) {
      const std::vector<nebhelp::shell_count>& shells = run.report.shells;
      counts.insert(counts.end(), shells.begin(), shells.end());
      if (a_set_a_shell && !shells.empty() && !shells[0].installed) continue;
      if (verbose) nebhelp::cli::print(program, run.report.skipped);
      nebhelp::cli::print(program, run.problems, verbose);
    }
    std::fflush(stderr);
    print_builtins(counts);
    for (const builtins_run& run : runs)
      if (run.report.pair_written)
        nebhelp::cli::print_written(program, run.report.written, run.directory, verbose);
    std::fflush(stdout);
    return all;
  };
}

// Whether libstdc++'s man pages of section 3cxx are installed.
bool has_3cxx_pages() {
  std::error_code failed;
  for (const auto& item : std::filesystem::directory_iterator("/usr/share/man/man3", failed))
    if (item.path().filename().string().find(".3cxx") != std::string::npos) return true;
  return false;
}

// The C++ set: from the C++ reference where its package is installed, else
// from libstdc++'s man pages of section 3cxx. Where neither is, a plain run
// says which package gives the reference, and goes on; --cpp fails.
telling import_cpp_into(const std::string& directory, const import_run& given, bool asked) {
  if (!nebhelp::is_regular_file(nebhelp::cppref_book_path)) {
    if (has_3cxx_pages()) {
      import_run run = given;
      run.directory = directory;
      run.label = "cpp: ";
      run.options.sections = {"3cxx"};
      nebhelp::man_import_report report;
      return import_into(run, report);
    }
    return [asked] {
      std::printf(
          "%s: cpp: no C++ reference installed; the package cppreference-doc-en-html "
          "gives it (or libstdc++'s man pages, libstdc++-12-doc)\n",
          program);
      std::fflush(stdout);
      return !asked;
    };
  }
  nebhelp::cppref_import_report report;
  nebhelp::diagnostics problems;
  const bool made = make_directory(directory, problems);
  const bool imported = made && as_a_job(given.options.jobs, [&] {
                          return nebhelp::import_cppref({.directory = directory}, report, problems);
                        });
  return [directory, report, problems, made, imported, verbose = given.verbose] {
    if (verbose) nebhelp::cli::print(program, report.skipped_pages);
    nebhelp::cli::print(program, problems, verbose);
    std::fflush(stderr);
    if (!made) return false;
    std::printf("%s: cpp: %s of the C++ reference imported, %zu skipped%s\n", program,
                nebhelp::count_of(report.pages, "page", "pages").c_str(), report.skipped,
                report.skipped && !verbose ? "; see --verbose" : "");
    if (report.pair_written)
      nebhelp::cli::print_written(program, report.written, directory, verbose);
    std::fflush(stdout);
    return imported;
  };
}

// The bar of pages rendered, ended by a line feed once the last is.
void show_progress(const std::string& label, std::size_t done, std::size_t total, bool last) {
  constexpr int width = 40;
  const int filled = total ? static_cast<int>(width * done / total) : width;
  std::fprintf(stderr, "\r%s: %s[%s%s] %zu/%zu pages", program, label.c_str(),
               std::string(filled, '#').c_str(), std::string(width - filled, ' ').c_str(), done,
               total);
  if (last) std::fputc('\n', stderr);
  std::fflush(stderr);
}

// One bar for the pages of the user's sets imported side by side, which
// each set's import moves from its own thread.
// It is drawn once every set knows how many pages it renders, so that the
// count does not grow under the bar. A set's part ends once its pages are
// rendered, or its import is over without them.
struct progress_board {
  std::mutex lock;
  std::vector<std::size_t> done, total;
  std::vector<bool> known, ended;
  bool shown = false, over = false;
};

void draw_board(progress_board& board) {
  auto all = [](const std::vector<bool>& v) {
    return std::all_of(v.begin(), v.end(), [](bool b) { return b; });
  };
  const bool last = all(board.ended);
  if (board.over || (last && !board.shown)) return;  // no bar, or its last line is out
  std::vector<bool> known = board.known;
  for (std::size_t i = 0; i < known.size(); ++i)
    known[i] = known[i] || board.ended[i];
  if (!all(known)) return;
  board.shown = true;
  board.over = last;
  show_progress("", std::accumulate(board.done.begin(), board.done.end(), std::size_t{0}),
                std::accumulate(board.total.begin(), board.total.end(), std::size_t{0}), last);
}

void show_board(progress_board& board, std::size_t set, std::size_t done, std::size_t total) {
  const std::lock_guard<std::mutex> held(board.lock);
  board.done[set] = done;
  board.total[set] = total;
  board.known[set] = true;
  board.ended[set] = board.ended[set] || done == total;
  draw_board(board);
}

void end_on_board(progress_board& board, std::size_t set) {
  const std::lock_guard<std::mutex> held(board.lock);
  board.ended[set] = true;
  draw_board(board);
}

// The run into a set of the user's, in its folder of the user's data
// directory, with the set's record.
import_run run_into(const std::string& user, const import_run& given, const nebhelp::man_set& set) {
  import_run run = given;
  run.directory = user + "/" + set.folder;
  run.label = std::string(set.folder) + ": ";
  run.options.sections = set.sections;
  run.options.left_out = set.left_out;
  run.options.record = true;
  return run;
}

// A plain run: the user's sets, the builtins' sets and the C++ set,
// imported side by side within the run's jobs, and then said in that order.
bool import_all(const std::string& user, const import_run& given) {
  const std::vector<nebhelp::man_set>& sets = nebhelp::user_man_sets();
  progress_board board;
  board.done.assign(sets.size(), 0);
  board.total.assign(sets.size(), 0);
  board.known.assign(sets.size(), false);
  board.ended.assign(sets.size(), false);
  const bool progress = ::isatty(STDERR_FILENO);
  std::vector<std::future<telling>> imports;
  for (std::size_t i = 0; i < sets.size(); ++i) {
    import_run run = run_into(user, given, sets[i]);
    if (progress)
      run.options.progress = [&board, i](std::size_t done, std::size_t total) {
        show_board(board, i, done, total);
      };
    imports.push_back(std::async(std::launch::async, [run, &board, i, progress] {
      nebhelp::man_import_report report;
      telling told = import_into(run, report);
      if (progress) end_on_board(board, i);
      return told;
    }));
  }
  imports.push_back(std::async(std::launch::async, [&] {
    return import_builtins_into(user + "/" + nebhelp::set_folder::builtins, given.verbose, true,
                                given.options.jobs);
  }));
  imports.push_back(std::async(std::launch::async, [&] {
    return import_cpp_into(user + "/" + nebhelp::set_folder::cpp, given, false);
  }));
  std::vector<telling> told;
  for (std::future<telling>& i : imports)
    told.push_back(i.get());
  bool all = true;
  for (const telling& tell : told)
    all = tell() && all;
  return all;
}

// Pages added to the user's sets, each to the sets whose sections hold it,
// which keep their other pages. Where a section named is one that no set
// takes, or a page is one that none holds, that is said and nothing is
// written. A set that gets no page is left as it was, or not made.
bool add_to_user_sets(const std::string& user, const import_run& given,
                      const std::vector<std::string>& sections) {
  const nebhelp::page_placement placed = nebhelp::place_pages(
      nebhelp::list_man_files(nebhelp::man_trees(), nebhelp::user_man_sections()),
      given.options.pages, sections);
  if (!placed.problems.empty()) {
    nebhelp::cli::print(program, placed.problems);
    return false;
  }
  bool all = true;
  for (std::size_t i = 0; i < nebhelp::user_man_sets().size(); ++i) {
    if (placed.pages[i].empty()) continue;
    import_run run = run_into(user, given, nebhelp::user_man_sets()[i]);
    run.options.merge = true;
    run.options.pages = placed.pages[i];
    run.options.page_sections = placed.page_sections[i];
    const bool made = !std::filesystem::exists(run.directory);
    nebhelp::man_import_report report;
    all = import_into(run, report)() && all;
    std::error_code empty;
    if (made && !report.pair_written) std::filesystem::remove(run.directory, empty);
  }
  return all;
}

constexpr const char* about =
    "Builds NEBHELP.TXT from man pages, one entry a page whose header is the page's\n"
    "NAME line (and one for each option of a command), and then NEBHELP.IDX as\n"
    "nebhelp-index does. With no -C it makes the user's three sets, commands\n"
    "(sections 1, 8 and 6), programming (3, 2 and the POSIX pages) and\n"
    "conventions (5 and 7); PAGEs are then added to the set of their section,\n"
    "which keeps its other pages; a plain run also makes the set of the shells'\n"
    "builtins (--builtins: that alone). With -C DIR it writes one set there: every\n"
    "page of the sections named (3 and 2, the C library, by default), or the PAGEs\n"
    "alone.\n\n"
    "Exit status: 0 done, 2 failed (a page not found, nothing to import, a file\n"
    "that cannot be written, bad options).";

// What the command line asks for.
struct man_request {
  import_run run;
  std::vector<std::string> sections;  // --section
  bool builtins_only = false;
  bool cpp_only = false;
};

// The options that say where the pages go and which pages they are.
void add_set_options(CLI::App& app, man_request& r) {
  app.add_option("-C", r.run.directory,
                 "Directory to write NEBHELP.TXT and NEBHELP.IDX in, made when missing "
                 "(default: the user's sets in $XDG_DATA_HOME/nebhelp or ~/.local/share/nebhelp)")
      ->type_name("DIR");
  app.add_option("--section", r.sections,
                 "A section to import (repeatable; the first named wins a name that pages of two "
                 "share; default 3, then 2); without -C, where to look for the PAGEs")
      ->type_name("N")
      ->allow_extra_args(false)
      ->check([](const std::string& s) {
        return nebhelp::valid_section(s) ? "" : "'" + s + "' is not a man section";
      });
  app.add_option("PAGE", r.run.options.pages, "Pages to import, such as printf or printf(3)")
      ->type_name("")
      ->check([](const std::string& s) {
        return nebhelp::valid_page_name(s) ? "" : "'" + s + "' is not a page name";
      });
}

// The options that say how, and the sets made alone.
void add_run_options(CLI::App& app, man_request& r) {
  app.add_flag("-v,--verbose", r.run.verbose, "List each page and each name that the import skips");
  app.add_option("-j,--jobs", r.run.options.workers,
                 "Pages rendered at once (default: one a core)");
  app.add_flag("--builtins", r.builtins_only,
               "Make only the sets of the shells' builtins and keywords (default: one a shell, "
               "in the folder builtins of the user's help sets)")
      ->excludes("PAGE")
      ->excludes("--section");
  app.add_flag("--cpp", r.cpp_only,
               "Make only the C++ set, from the C++ reference's HTML (cppreference-doc-en-html), "
               "else from libstdc++'s man pages of section 3cxx (default: in the folder cpp of "
               "the user's help sets)")
      ->excludes("PAGE")
      ->excludes("--section")
      ->excludes("--builtins");
}

// The user's help directory, made absolute; none, and that said, without
// one.
std::optional<std::string> user_directory() {
  const auto dir = nebhelp::user_help_dir(std::getenv("XDG_DATA_HOME"), std::getenv("HOME"));
  std::error_code failed;
  std::string user = dir ? std::filesystem::absolute(*dir, failed).string() : "";
  if (!user.empty()) return user;
  nebhelp::cli::print(program, "no -C DIR, and no HOME for the user's help sets");
  return std::nullopt;
}

// One set: in DIR, or, for sections named without -C, the user's own
// directory itself, as the older layout had it.
bool import_one_set(import_run run, const std::vector<std::string>& sections,
                    const std::string& user) {
  if (!sections.empty()) run.options.sections = sections;
  if (run.directory.empty()) run.directory = user;
  if (run.options.pages.empty() && ::isatty(STDERR_FILENO))
    run.options.progress = [](std::size_t done, std::size_t total) {
      show_progress("", done, total, done == total);
    };
  nebhelp::man_import_report report;
  return import_into(run, report)();
}

// What the request imports; user is the user's help directory, "" with -C.
bool import_request(const man_request& r, const std::string& user) {
  const bool own_dir = !r.run.directory.empty();
  if (r.builtins_only)
    return import_builtins_into(
        own_dir ? r.run.directory : user + "/" + nebhelp::set_folder::builtins, r.run.verbose,
        !own_dir, r.run.options.jobs)();
  if (r.cpp_only)
    return import_cpp_into(own_dir ? r.run.directory : user + "/" + nebhelp::set_folder::cpp, r.run,
                           true)();
  if (own_dir || (!r.sections.empty() && r.run.options.pages.empty()))
    return import_one_set(r.run, r.sections, user);
  if (!r.run.options.pages.empty()) return add_to_user_sets(user, r.run, r.sections);
  // The default import makes the builtins' set too, beside the man pages'.
  return import_all(user, r.run);
}

}  // namespace

int main(int argc, char** argv) {
  CLI::App app{about, program};
  man_request request;
  add_set_options(app, request);
  add_run_options(app, request);
  if (const auto status = nebhelp::cli::parse(app, argc, argv)) return *status;
  nebhelp::use_transliterating_locale();
  std::counting_semaphore<> jobs(nebhelp::job_count(request.run.options.workers));
  request.run.options.jobs = &jobs;
  std::string user;
  if (request.run.directory.empty()) {
    const std::optional<std::string> dir = user_directory();
    if (!dir) return nebhelp::cli::failure;
    user = *dir;
  }
  return import_request(request, user) ? nebhelp::cli::success : nebhelp::cli::failure;
}
