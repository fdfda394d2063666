// The names a programmer types for the terms of the Python manual's index:
// "join() (in module os.path)" is os.path.join, "split() (str method)"
// str.split, "built-in function; print()" print, "module; os" os.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace nebhelp {

struct python_name {
  std::string name;        // qualified: "os.path.join"
  std::string short_name;  // its last part where it has qualifiers: "join"; else ""
  // Which node of several that share a short name gets it, lowest first:
  // built-ins, methods of the built-in types (str's first), of other
  // classes (the shallower first), the functions of top-level modules, and
  // the rest.
  int rank = 0;
  bool module = false;  // a module's term, which names the node that the module heads
};

// The name of one index term, as read_info_manual keeps it; none for a term
// of another shape ("f-string", "built-in function; abs" without its
// brackets, which leads to where it is used rather than to its entry).
std::optional<python_name> python_name_of(std::string_view term);

// Whether a node heads the module: its name is the module's with blanks for
// its dots, then a dash ("os path - Common pathname manipulations.").
bool heads_module(std::string_view node_name, std::string_view module);

// Whether a manual is the Python library's: "python3.11".
bool is_python_manual(std::string_view manual);

}  // namespace nebhelp
