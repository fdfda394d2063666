// Checks a pair of help files as nebhelp reads them, and reports each fault
// that would make a lookup miss, show the wrong text or never be reached.
#pragma once

#include <string>

#include "system/diagnostic.h"

namespace nebhelp {

// Adds the faults found to `faults`, in the order of the files; false, with
// why added last, when a file cannot be read.
bool check_index(const std::string& text_name, const std::string& index_name, diagnostics& faults);

}  // namespace nebhelp
