// Checks a pair of help files as nebhelp reads them, and reports each fault
// that would make a lookup miss, show the wrong text or never be reached.
#pragma once

#include <string>

#include "authoring/diagnostic.h"

namespace nebhelp {

// The faults found, in the order of the files; false with a message (naming
// the file) when a file cannot be read.
bool find_faults(const std::string& text_name, const std::string& index_name, diagnostics& faults,
                 std::string& error);

// Prints the faults under `program`; gives 0 for none, 1 for faults and 2
// when a file cannot be read.
int check_index(const char* program, const std::string& text_name, const std::string& index_name);

}  // namespace nebhelp
