#include "authoring/help_pair.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>

#include "authoring/help_scan.h"
#include "authoring/index_build.h"
#include "lookup/entry.h"
#include "lookup/index.h"
#include "system/files.h"
#include "system/import_signals.h"

namespace nebhelp {
namespace {

// What each failure says of the pair it did not touch.
std::string left_whole() {
  return std::string(text_file_name) + " and " + index_file_name + " are left as they were";
}

diagnostic cannot_replace(const std::string& file) {
  return {file, 0, std::string("cannot replace: ") + std::strerror(errno), false};
}

// The pair's two files, in the directory or, for "", the current one.
struct pair_paths {
  std::string text, index;
};

pair_paths paths_in(const std::string& directory) {
  if (directory.empty()) return {text_file_name, index_file_name};
  return {directory + "/" + text_file_name, directory + "/" + index_file_name};
}

// After the new text went in and the index could not: the old text back
// from where the swap left it, or no text when there was none before.
std::string put_back_text(const pair_paths& pair, const std::string& text_temp, bool swapped,
                          bool fresh) {
  const std::string whole = "; " + left_whole();
  if (swapped &&
      ::renameat2(AT_FDCWD, text_temp.c_str(), AT_FDCWD, pair.text.c_str(), RENAME_EXCHANGE) == 0) {
    remove_temporary(text_temp);  // the new text again
    return whole;
  }
  if (swapped) {
    forget_temporary(text_temp);
    return "; the old " + std::string(text_file_name) + " is kept as " + text_temp;
  }
  if (fresh && ::unlink(pair.text.c_str()) == 0) return whole;
  return "; " + std::string(text_file_name) + " is new and " + index_file_name +
         " old: write them again";
}

// Renames both temporary files over the pair, the index last so that it is
// never older than its text. The new text is swapped with the old, which
// stays under the temporary name until the index is in, so that it can be
// put back. False with the reason; no temporary file is left either way.
bool rename_pair(const pair_paths& pair, const std::string& text_temp,
                 const std::string& index_temp, diagnostics& problems) {
  struct stat st;
  const bool text_is_folder = ::lstat(pair.text.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
  const bool swapped = !text_is_folder && ::renameat2(AT_FDCWD, text_temp.c_str(), AT_FDCWD,
                                                      pair.text.c_str(), RENAME_EXCHANGE) == 0;
  // No old text (ENOENT), or a file system that cannot swap (EINVAL): a plain rename.
  const bool fresh = !swapped && errno == ENOENT;
  if (!swapped && (text_is_folder || (!fresh && errno != EINVAL) ||
                   std::rename(text_temp.c_str(), pair.text.c_str()) != 0)) {
    if (text_is_folder) errno = EISDIR;  // a swap would have moved it
    problems.push_back(cannot_replace(pair.text));
    remove_temporary(text_temp);
    remove_temporary(index_temp);
    return false;
  }
  if (!swapped) forget_temporary(text_temp);
  if (std::rename(index_temp.c_str(), pair.index.c_str()) == 0) {
    forget_temporary(index_temp);
    if (swapped) remove_temporary(text_temp);  // the old text
    return true;
  }
  problems.push_back(cannot_replace(pair.index));
  remove_temporary(index_temp);
  problems.back().message += put_back_text(pair, text_temp, swapped, fresh);
  return false;
}

// rename_pair with the signals that end an import held off, so that their
// handler never finds the pair half renamed; they come once it is done.
bool put_pair_in_place(const pair_paths& pair, const std::string& text_temp,
                       const std::string& index_temp, diagnostics& problems) {
  const sigset_t held = ending_signals();
  sigset_t old;
  ::pthread_sigmask(SIG_BLOCK, &held, &old);
  const bool done = rename_pair(pair, text_temp, index_temp, problems);
  ::pthread_sigmask(SIG_SETMASK, &old, nullptr);
  return done;
}

}  // namespace

bool write_help_pair(const std::string& text, help_pair& written, diagnostics& problems,
                     const entry_names_of& names_of, const std::string& directory) {
  const pair_paths pair = paths_in(directory);
  if (text.size() > text_limit) {
    problems.push_back(
        {pair.text, 0, "would be " + too_large_to_index(text.size()) + "; " + left_whole(), false});
    return false;
  }
  std::string text_temp, index_temp;
  if (!write_beside(pair.text, text, text_temp, problems)) {
    problems.back().message += "; " + left_whole();
    return false;
  }
  help_text scanned;
  const bool read = read_help_text(text_temp, scanned, problems);
  scanned.file = pair.text;
  const index_build built = build_index(scanned, names_of);
  if (!read || !add_build_diagnostics(built, problems)) {
    problems.push_back({"", 0, left_whole(), false});
    remove_temporary(text_temp);
    return false;
  }
  if (!write_beside(pair.index, format_index(built.records, scanned.crlf), index_temp, problems)) {
    problems.back().message += "; " + left_whole();
    remove_temporary(text_temp);
    return false;
  }
  if (!put_pair_in_place(pair, text_temp, index_temp, problems)) return false;
  write_sorted_index(problems, directory);
  written = {scanned.size, built.records.size(), built.warnings.size()};
  return true;
}

void keep_old_pair(std::string_view why, diagnostics& problems) {
  problems.push_back({"", 0, std::string(why) + "; " + left_whole(), false});
}

bool write_imported_pair(const std::string& text,
                         const std::vector<std::vector<std::string>>& names,
                         std::string_view nothing, help_pair& written, diagnostics& problems,
                         const std::string& directory) {
  if (names.empty()) {
    problems.push_back({"", 0, std::string(nothing) + "; " + left_whole(), false});
    return false;
  }
  return write_help_pair(
      text, written, problems,
      [&](std::size_t entry) {
        return entry < names.size() ? names[entry] : std::vector<std::string>{};
      },
      directory);
}

}  // namespace nebhelp
