// The Python manual's index terms as the names a programmer types.
#include "info/python_names.h"

#include <gtest/gtest.h>

namespace nebhelp {
namespace {

// Each row gives one index term and the three results expected of it. The words in brackets supply
// the prefix: "join() (in module os.path)" drops its "()" and becomes "os.path.join", with "join"
// as the short name. Built-ins, C functions and modules have no prefix to leave out, so their
// short name is empty. "sequence method" is the odd one: it is filed under list.
TEST(python_name_of, gives_the_qualified_and_the_short_name) {
  struct {
    const char* term;
    const char* name;        // "" for none
    const char* short_name;  // "" for none
    // True just for an accepted "module; NAME" term; a refused one such as "module; os (see also
    // posix)" expects false.
    bool module;
  } cases[] = {
      {"join() (in module os.path)", "os.path.join", "join", false},
      {"run() (in module subprocess)", "subprocess.run", "run", false},
      {"split() (str method)", "str.split", "split", false},
      {"items() (dict method)", "dict.items", "items", false},
      {"append() (sequence method)", "list.append", "append", false},
      {"group() (re.Match method)", "re.Match.group", "group", false},
      {"fromkeys() (dict class method)", "dict.fromkeys", "fromkeys", false},
      {"maketrans() (str static method)", "str.maketrans", "maketrans", false},
      {"argv (in module sys)", "sys.argv", "argv", false},
      {"Path (class in pathlib)", "pathlib.Path", "Path", false},
      {"JSONDecodeError (exception in json)", "json.JSONDecodeError", "JSONDecodeError", false},
      {"name (pathlib.PurePath attribute)", "pathlib.PurePath.name", "name", false},
      {"built-in function; print()", "print", "", false},
      {"print() (built-in function)", "print", "", false},
      {"str (built-in class)", "str", "", false},
      {"ValueError (built-in exception)", "ValueError", "", false},
      {"module; os", "os", "", true},
      {"module; os.path", "os.path", "", true},
      {"PyList_New (C function)", "PyList_New", "", false},
      // Where a name is used, not where it is told of.
      {"built-in function; abs", "", "", false},
      {"format() (built-in function); __str__() (object method)", "", "", false},
      {"f-string", "", "", false},
      {"module; os (see also posix)", "", "", false},
      {"2to3 fixer; apply (2to3 fixer)", "", "", false},
      {"x() (in module a..b)", "", "", false},
      {"a.b() (str method)", "", "", false},
  };
  for (const auto& c : cases) {
    const auto p = python_name_of(c.term);
    // A refused term gives no result, which is read here as an empty name, so p is tested before
    // each use.
    EXPECT_EQ(p ? p->name : "", c.name) << c.term;
    EXPECT_EQ(p ? p->short_name : "", c.short_name) << c.term;
    EXPECT_EQ(p && p->module, c.module) << c.term;
  }
}

// A lower rank wins a shared short name. Among classes the dots in the qualifier count: Queue has
// none, pathlib.Path one, importlib.resources.abc.Traversable three, and they rank in that order.
TEST(python_name_of, ranks_the_built_in_types_first) {
  // Which node a shared short name goes to: str's split before bytes',
  // a built-in type's before another class's (the shallower first), before
  // a module's function.
  const char* in_order[] = {"open() (built-in function)",
                            "split() (str method)",
                            "split() (bytes method)",
                            "get() (Queue method)",
                            "read_text() (pathlib.Path method)",
                            "read_text() (importlib.resources.abc.Traversable method)",
                            "split() (in module shlex)",
                            "split() (in module os.path)",
                            "Py_Initialize (C function)"};
  // Neighbours are compared with a strict less-than, so a tie fails and the whole list is proved
  // in order. The results are dereferenced unchecked: a term added to the list must be one that
  // python_name_of accepts.
  for (std::size_t i = 1; i < std::size(in_order); ++i)
    EXPECT_LT(python_name_of(in_order[i - 1])->rank, python_name_of(in_order[i])->rank)
        << in_order[i - 1] << " before " << in_order[i];
}

// The module's name must fill everything before the dash, with its dots written as blanks: "os
// path - ..." heads os.path but not os. A bare "os" without a dash and description does not count.
TEST(heads_module, by_the_node_that_the_module_heads) {
  struct {
    const char* node;
    const char* module;
    bool heads;
  } cases[] = {
      {"os -- Miscellaneous operating system interfaces", "os", true},
      {"os path -- Common pathname manipulations", "os.path", true},
      {"os path - Common pathname manipulations", "os", false},
      {"json - JSON encoder and decoder", "json", true},
      {"Saving structured data with json", "json", false},
      {"osx", "os", false},
      {"os", "os", false},
  };
  for (const auto& c : cases)
    EXPECT_EQ(heads_module(c.node, c.module), c.heads) << c.node << " / " << c.module;
}

// A version must follow "python" and end the name, so both the bare word and a suffix such as
// "-dev" are refused.
TEST(is_python_manual, by_its_name) {
  for (const char* yes : {"python3.11", "python3", "python2.7"})
    EXPECT_TRUE(is_python_manual(yes)) << yes;
  for (const char* no : {"python", "pythonx", "python3.11-dev", "gnupg"})
    EXPECT_FALSE(is_python_manual(no)) << no;
}

}  // namespace
}  // namespace nebhelp
