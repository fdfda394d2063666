// Replacing a file whole: the new bytes go to a temporary file in the same
// directory, which is then renamed over the old one.
#pragma once

#include <string>
#include <string_view>

namespace nebhelp {

// False with a message (without the path) when the file cannot be written; the old file, if
// any, is then as it was, and no temporary file is left.
bool replace_file(const std::string& path, std::string_view bytes, std::string& error);

// The first half of replace_file: the bytes in a new file beside path, with
// the old file's permissions, named in temp; rename it over path to finish.
bool write_beside(const std::string& path, std::string_view bytes, std::string& temp,
                  std::string& error);

}  // namespace nebhelp
