// The source of a man page as groff is given it: read and unpacked (gzip,
// bzip2, xz, lzma or zstd), and held to the man tree it comes from, so that
// no request of a page can put another file into the help text.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

#include "system/diagnostic.h"

namespace nebhelp {

// Far above the largest page source shipped, packed or unpacked.
inline constexpr std::size_t man_source_limit = 16 << 20;

// "strcpy.3.gz" as name "strcpy" and section "3", with or without one of the
// endings that read_man_source unpacks; false for other names.
bool split_man_file_name(std::string_view file, std::string& name, std::string& section);

// The bytes of a page file, unpacked as its first bytes say: gzip here, the
// others (and a file named .lzma) by their own programs, run without a shell.
// None, with a diagnostic naming the file, when it cannot be read or unpacked.
std::optional<std::string> read_man_source(const std::string& path, diagnostics& problems);

// The page that a source made only of a ".so" line stands for, as written
// there (such as "man3/strcpy.3"), or "" for a page of its own.
std::string so_target(std::string_view source);

// The file that a ".so" of a page in the man tree `root` names: relative to
// the root, or absolute, with or without a packed ending, but inside the tree
// once links are followed. None for anything else.
std::optional<std::string> so_file(const std::string& root, const std::string& target);

// The source as groff is to read it: each ".so" line replaced by the page it
// names when so_file finds it, and dropped otherwise; every request that
// reads a file of its own (so, nx, cf, trf, and mso but for a macro file by
// its bare name) taken away, however a page would call it.
std::string guarded_source(std::string_view source, const std::string& root);

// Whether a section heading, as written after .SH (quoted or not) or as
// rendered, is a page's NAME: the spellings that man takes, letters of any
// case ("Name", "NOMBRE", "Navn").
bool name_heading(std::string_view heading);

// Whether a line of the source calls the request or macro, such as "TS",
// however it is written (".TS", "'TS", ".  TS H").
bool has_request(std::string_view source, std::string_view request);

// Whether every name on the source's NAME line is surely longer than any
// topic, so that rendering it would be in vain: false unless that line is
// plain enough (text, font changes, paragraphs) to be measured without groff.
bool names_surely_too_long(std::string_view source);

}  // namespace nebhelp
