// Builds the C++ set from the C++ reference's HTML pages and its own index
// (the devhelp book of cppreference-doc-en-html): one entry a page, named by
// the index's names and their shorter forms.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "authoring/help_pair.h"
#include "system/diagnostic.h"

namespace nebhelp {

// Where Debian's package puts the reference's index of the C++ library.
inline constexpr const char* cppref_book_path =
    "/usr/share/devhelp/books/cppreference-doc-en-cpp/cppreference-doc-en-cpp.devhelp2";
inline constexpr int cppref_deadline_ms = 120'000;

struct cppref_keyword {
  std::string name;  // "std::vector::push_back"
  std::string page;  // the page's path under the book's base, without an anchor
};

struct cppref_book {
  std::string base;                      // the folder of the pages
  std::vector<cppref_keyword> keywords;  // in the index's order
};

// The index's keywords and the book's base (relative to the folder of path,
// the book's file, where it is relative); none, with a diagnostic naming path,
// for a file that is no book.
std::optional<cppref_book> read_cppref_book(std::string_view xml, const std::string& path,
                                            diagnostics& problems);

// The names that an index name gives: itself and each shorter one from the
// right ("std::chrono::steady_clock::now", "chrono::steady_clock::now",
// "steady_clock::now", "now"); only the qualifiers before a name's own
// brackets or blanks count (std::function::operator() gives operator(),
// operator==(std::allocator) only itself); a name that the index tells
// apart, "std::move (utility)", gives std::move and move too.
std::vector<std::string> cppref_names(std::string_view name);

struct cppref_import_options {
  std::string book = cppref_book_path;
  int deadline_ms = cppref_deadline_ms;
  std::string directory{};  // where the set is written; "" for the current directory
};

struct cppref_import_report {
  std::size_t pages = 0;    // entries made
  std::size_t skipped = 0;  // pages not read, each in skipped_pages with why
  diagnostics skipped_pages;
  bool pair_written = false;
  help_pair written;
};

// Writes NEBHELP.TXT and NEBHELP.IDX in the options' directory. The pages of
// names in a namespace come before the members' (max is std::max before
// std::numeric_limits::max), each kind in the order of the index, which
// the next key then follows through the pages of one name. False, with why
// in problems, when the book cannot be read, no page can, the import passes
// its deadline or the pair cannot be written; the old pair is then kept.
bool import_cppref(const cppref_import_options& options, cppref_import_report& report,
                   diagnostics& problems);

}  // namespace nebhelp
