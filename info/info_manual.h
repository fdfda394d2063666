// A GNU info manual read into its nodes, from the bytes of its files: the
// main file and the parts that its indirect table names. Nodes come in the
// manual's order, with the names that its index nodes and its directory
// entries give them.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "system/diagnostic.h"

namespace nebhelp {

struct info_file {
  std::string path;   // as named in messages
  std::string bytes;  // unpacked
};

struct info_node {
  std::string name;         // as its header names it: "sort invocation"
  std::string text;         // what follows its header line, as stored
  std::string description;  // the text beside it in a menu that leads to it, or ""
  std::size_t file = 0;     // of the manual's files
  bool index = false;       // one of the manual's index nodes
};

// A name that leads to a node: a term of an index, or an entry of the
// manual's directory lines ("* xargs: (find)Invoking xargs.").
struct info_name {
  std::string name;
  std::size_t node = 0;
  // Where in the node an index entry says the term is told of: its "(line
  // N)", counted from the node's header line as 1; 0 where it says none.
  std::size_t line = 0;
};

struct info_manual {
  std::string name;    // "coreutils", for titles and messages
  std::string coding;  // as its local variables say ("utf-8"), or ""
  std::vector<info_node> nodes;
  std::vector<info_name> directory;  // the directory entries, in the order written
  // Each term once, with the first node in the manual's order that an index
  // names for it, in the order of the indexes.
  std::vector<info_name> terms;
  diagnostics problems;  // warnings, each naming the file and, where there is one, the node
};

// The parts that a main file's indirect table names, in its order ("find.info-1");
// none for a manual in one file. A part named with a "/" is left out.
std::vector<std::string> info_parts(std::string_view main);

// Reads the manual from its files, the main file first and then its parts in
// the order of info_parts. The nodes come in the order they are stored. The
// tag table, where there is one, tells which node each anchor lies in, so
// that index entries that name anchors lead to nodes; an index entry that
// names neither a node nor an anchor is left out with a warning.
info_manual read_info_manual(std::string_view name, const std::vector<info_file>& files);

}  // namespace nebhelp
