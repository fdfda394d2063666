#include "info/python_names.h"

#include <algorithm>
#include <array>

namespace nebhelp {
namespace {

bool name_character(char c) {
  return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_';
}

// A Python name: parts of letters, digits and "_" joined by dots.
bool dotted_name(std::string_view name) {
  if (name.empty() || name.front() == '.' || name.back() == '.') return false;
  for (std::size_t i = 0; i < name.size(); ++i)
    if (!name_character(name[i]) && !(name[i] == '.' && name[i - 1] != '.')) return false;
  return true;
}

// The built-in types whose methods a programmer means by a bare name, the
// likeliest first: join is str.join before bytes.join.
constexpr std::array<std::string_view, 11> built_in_types = {
    "str",   "dict",   "list",      "set",   "tuple",    "int",
    "float", "object", "frozenset", "bytes", "bytearray"};

// The ranks of python_name, each a band that leaves room for an order within it.
constexpr int built_in_rank = 0, type_rank = 10, class_rank = 30, module_rank = 45, other_rank = 50,
              c_rank = 60;

// How deep a dotted owner lies, for the order among the rest: pathlib.Path
// before importlib.resources.abc.Traversable.
int depth_of(std::string_view owner) {
  return static_cast<int>(std::min<std::size_t>(std::count(owner.begin(), owner.end(), '.'), 9));
}

python_name qualified(std::string_view owner, std::string_view name, int rank) {
  return {std::string(owner) + "." + std::string(name), std::string(name), rank, false};
}

}  // namespace

bool is_python_manual(std::string_view manual) {
  return manual.starts_with("python") && manual.size() > 6 &&
         std::all_of(manual.begin() + 6, manual.end(),
                     [](char c) { return (c >= '0' && c <= '9') || c == '.'; });
}

std::optional<python_name> python_name_of(std::string_view term) {
  constexpr std::string_view module = "module; ", built_in = "built-in function; ";
  if (term.starts_with(module)) {
    term.remove_prefix(module.size());
    if (!dotted_name(term)) return std::nullopt;
    return python_name{std::string(term), "", built_in_rank, true};
  }
  if (term.starts_with(built_in)) {
    term.remove_prefix(built_in.size());
    if (!term.ends_with("()")) return std::nullopt;
    term.remove_suffix(2);
    if (!dotted_name(term)) return std::nullopt;
    return python_name{std::string(term), "", built_in_rank, false};
  }
  // "NAME (WHAT)" or "NAME() (WHAT)".
  const std::size_t open = term.find(" (");
  if (open == std::string_view::npos || !term.ends_with(')')) return std::nullopt;
  std::string_view name = term.substr(0, open);
  std::string_view what = term.substr(open + 2, term.size() - open - 3);
  if (name.ends_with("()")) name.remove_suffix(2);
  if (!dotted_name(name) || name.find('.') != std::string_view::npos) return std::nullopt;
  auto after = [&](std::string_view prefix) -> std::optional<std::string_view> {
    if (!what.starts_with(prefix)) return std::nullopt;
    std::string_view owner = what.substr(prefix.size());
    return dotted_name(owner) ? std::optional(owner) : std::nullopt;
  };
  if (what == "built-in function" || what == "built-in class" || what == "built-in exception" ||
      what == "built-in variable")
    return python_name{std::string(name), "", built_in_rank, false};
  for (std::string_view in : {"in module ", "class in ", "exception in "})
    if (const auto owner = after(in))
      return qualified(
          *owner, name,
          owner->find('.') == std::string_view::npos ? module_rank : other_rank + depth_of(*owner));
  for (std::string_view kind : {" class method", " static method", " method", " attribute"})
    if (what.ends_with(kind)) {
      std::string_view owner = what.substr(0, what.size() - kind.size());
      // The methods of all sequences are the list's a programmer calls.
      if (owner == "sequence") owner = "list";
      if (!dotted_name(owner)) return std::nullopt;
      const auto type = std::find(built_in_types.begin(), built_in_types.end(), owner);
      if (type != built_in_types.end())
        return qualified(owner, name, type_rank + static_cast<int>(type - built_in_types.begin()));
      // A method's name after a dot is more often meant than a module's
      // function: p.read_text() is pathlib.Path's.
      return qualified(owner, name, class_rank + depth_of(owner));
    }
  // The C interface's names are C's own.
  if (what.starts_with("C ")) return python_name{std::string(name), "", c_rank, false};
  return std::nullopt;
}

bool heads_module(std::string_view node_name, std::string_view module) {
  if (node_name.size() < module.size() + 2) return false;
  for (std::size_t i = 0; i < module.size(); ++i)
    if (node_name[i] != (module[i] == '.' ? ' ' : module[i])) return false;
  const char next = node_name[module.size() + 1];
  return node_name[module.size()] == ' ' && !name_character(next) && next != ' ';
}

}  // namespace nebhelp
