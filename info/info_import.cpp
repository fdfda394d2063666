#include "info/info_import.h"

#include <limits.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <functional>
#include <map>
#include <set>

#include "authoring/code_page.h"
#include "authoring/help_names.h"
#include "authoring/help_scan.h"
#include "info/info_entry.h"
#include "info/info_manual.h"
#include "info/python_names.h"
#include "lookup/entry.h"
#include "services/text_file.h"
#include "system/clock.h"
#include "system/files.h"
#include "system/gzip_file.h"
#include "system/import_signals.h"

namespace nebhelp {
namespace {

// The index numbers have 8 digits at most: a set the lookup can address.
constexpr std::size_t largest_text = 99'999'999;

// The path tells manuals apart, so two links to one file are one manual. manual_at leaves named
// false; import_info_manuals sets it, and it decides whether a failure counts against the result.
struct manual_file {
  std::string name;    // "coreutils"
  std::string path;    // of the main file, links followed
  std::string folder;  // where its parts are
  bool named = false;  // by the user
};

// The packers whose manuals are left out, as the file's last suffix.
constexpr const char* other_packers[] = {".bz2", ".xz", ".zst", ".lz", ".lzma", ".Z"};

// "coreutils.info.gz" gives "coreutils"; "" for a file that is no main file
// of a manual (a part such as "find.info-1.gz", or "dir").
std::string manual_name_of(std::string_view file) {
  if (file.ends_with(".gz")) file.remove_suffix(3);
  if (!file.ends_with(".info") || file.size() == 5) return "";
  return std::string(file.substr(0, file.size() - 5));
}

// Gives the packer without its dot, so "coreutils.info.xz" gives "xz". A packed part such as
// "find.info-1.xz" gives null, which keeps a split manual from being reported once for each part.
const char* other_packer(std::string_view file) {
  for (const char* p : other_packers)
    if (file.ends_with(p) && !manual_name_of(file.substr(0, file.size() - std::strlen(p))).empty())
      return p + 1;
  return nullptr;
}

// Name and folder come from the real file and not from the link, since the parts are looked for
// beside the real file. A name without ".info" loses its last suffix: "notes.txt" becomes "notes".
std::optional<manual_file> manual_at(const std::string& path) {
  char real[PATH_MAX];
  if (!::realpath(path.c_str(), real)) return std::nullopt;
  const std::filesystem::path p(real);
  std::string name = manual_name_of(p.filename().string());
  if (name.empty()) name = p.stem().string();  // a file named by the user, as it is
  return manual_file{name, real, p.parent_path().string(), false};
}

// Every manual of the folders, each once however many links lead to it, in
// the order of their names; the first folder's wins a name that two have.
std::vector<manual_file> all_manuals(const std::vector<std::string>& folders,
                                     diagnostics& left_out) {
  std::map<std::string, manual_file> by_name;
  std::set<std::string> seen;
  for (const std::string& folder : folders) {
    std::error_code failed;
    std::vector<std::string> files;
    // With the error code given, a folder that cannot be opened yields no files instead of
    // throwing, and the next folder is tried.
    for (const auto& item : std::filesystem::directory_iterator(folder, failed))
      files.push_back(item.path().filename().string());
    // Directory order is arbitrary. Sorted, "sed.info" comes before "sed.info.gz", and the same
    // one of the two wins on each run.
    std::sort(files.begin(), files.end());
    for (const std::string& file : files) {
      const std::string path = folder + "/" + file;
      if (const char* packer = other_packer(file)) {
        left_out.push_back({path, 0,
                            std::string("packed with ") + packer +
                                ", which nebhelp-info does not unpack; left out"});
        continue;
      }
      if (manual_name_of(file).empty() || !is_regular_file(path)) continue;
      const auto m = manual_at(path);
      // A path seen before stops here, and emplace leaves a name already in the map alone, so the
      // earlier folder keeps it.
      if (m && seen.insert(m->path).second) by_name.emplace(m->name, *m);
    }
  }
  std::vector<manual_file> out;
  for (auto& [name, m] : by_name)
    out.push_back(std::move(m));
  return out;
}

// Where info would find a manual named by the user.
std::optional<manual_file> find_manual(const std::string& manual,
                                       const std::vector<std::string>& folders) {
  // A slash makes it a path, taken without a search. Otherwise folders come before suffixes: "sed"
  // is tried as sed.info, sed.info.gz, sed and sed.gz in the first folder before the second is
  // looked at.
  if (manual.find('/') != std::string::npos)
    return is_regular_file(manual) ? manual_at(manual) : std::nullopt;
  for (const std::string& folder : folders)
    for (const char* suffix : {".info", ".info.gz", "", ".gz"})
      if (const std::string path = folder + "/" + manual + suffix; is_regular_file(path))
        return manual_at(path);
  return std::nullopt;
}

// The main file and its parts, unpacked, each part once however often the
// indirect table names it, and all of them within limit bytes; a part
// missing, or past the limit, is a note. False, with a diagnostic in
// failed, when the main file cannot be read.
bool read_files(const manual_file& m, std::size_t limit, std::vector<info_file>& files,
                diagnostics& notes, diagnostics& failed) {
  diagnostics unread;
  auto main = read_gzip_file(m.path, limit, unread);
  if (!main) {
    failed.push_back(unread.empty() ? diagnostic{m.path, 0, "cannot be read", false}
                                    : unread.back());
    return false;
  }
  std::size_t room = limit - main->size();
  std::set<std::string> read;
  const std::vector<std::string> parts = info_parts(*main);
  files.push_back({m.path, std::move(*main)});
  for (const std::string& part : parts) {
    std::string path = m.folder + "/" + part;
    if (!is_regular_file(path) && is_regular_file(path + ".gz")) path += ".gz";
    if (!read.insert(path).second) continue;
    unread.clear();
    auto bytes = read_gzip_file(path, room, unread);
    if (!bytes) {
      notes.push_back(
          {path, 0,
           (unread.empty() ? std::string("cannot be read") : unread.back().message) +
               (room < limit ? ", the room that the files before it leave of the " +
                                   std::to_string(limit) + " bytes a manual may unpack to"
                             : "") +
               "; the nodes of this part are left out",
           true});
      continue;
    }
    room -= bytes->size();
    files.push_back({path, std::move(*bytes)});
  }
  return true;
}

// The converter for the manual's coding; one that names none is UTF-8 where
// its bytes are, and Latin-1, as older manuals were, where they are not.
code_page_converter converter_for(const info_manual& manual, const std::vector<info_file>& files,
                                  diagnostics& notes) {
  // A coding with characters outside this set is treated like a missing one: it is not handed to
  // iconv, and no note is made.
  const bool named =
      !manual.coding.empty() && std::all_of(manual.coding.begin(), manual.coding.end(), [](char c) {
        return std::isalnum(static_cast<unsigned char>(c)) || c == '-' || c == '_';
      });
  if (named) {
    code_page_converter c = open_code_page_converter(manual.coding.c_str());
    if (usable(c)) return c;
    notes.push_back({files[0].path, 0, "coding '" + manual.coding + "' is unknown to iconv", true});
  }
  // The files are judged together: a single one that is not UTF-8 makes the whole manual Latin-1.
  // Plain ASCII passes as UTF-8.
  const bool utf8 =
      std::all_of(files.begin(), files.end(), [](const info_file& f) { return is_utf8(f.bytes); });
  return open_code_page_converter(utf8 ? "UTF-8" : "ISO-8859-1");
}

// Where the Python manual tells of a name inside a node: the entry made
// from that line on.
struct section {
  std::size_t node = 0;
  std::size_t line = 0;   // as the index counts it, the node's header line 1
  std::size_t entry = 0;  // of the manual's entries, after the nodes'
};

struct imported {
  info_manual manual;               // its names, terms and directory entries in code page 437
  std::vector<node_entry> entries;  // one for each node, then one for each section
  std::vector<section> sections;
};

// A line of a node at which the Python manual's index tells of a name, and
// the qualified name that it tells of ("dict.items").
struct told_of {
  std::size_t line = 0;
  std::string name;
};

// The lines of each node at which the Python manual's index tells of a
// function, class, method or attribute, in order, each once; a module's
// name heads its node, and a line near the top is the node's own.
std::map<std::size_t, std::vector<told_of>> python_sections(const info_manual& manual) {
  std::map<std::size_t, std::vector<told_of>> lines;
  for (const info_name& t : manual.terms)
    if (const auto p = python_name_of(t.name); p && !p->module && t.line > 3)
      lines[t.node].push_back({t.line, p->name});
  for (auto& [node, at] : lines) {
    std::stable_sort(at.begin(), at.end(),
                     [](const told_of& a, const told_of& b) { return a.line < b.line; });
    at.erase(std::unique(at.begin(), at.end(),
                         [](const told_of& a, const told_of& b) { return a.line == b.line; }),
             at.end());
  }
  return lines;
}

// A node's lines from one index line to the next (or its end), as a node of
// their own named by their first line: "print (*objects, sep=' ', ...)" of
// " -- Function: print (*objects, sep=' ', ...)", with the qualifiers of the
// name it tells of where the line leaves them out ("dict.items ()" of
// " -- Method: items ()").
info_node section_of(const info_node& node, std::size_t from, std::size_t to,
                     std::string_view name) {
  info_node out{node.name, "", "", node.file, false};
  std::size_t line = 2;  // node.text begins after the header line
  for (std::size_t at = 0; at < node.text.size() && line < to; ++line) {
    const std::size_t end = std::min(node.text.find('\n', at), node.text.size());
    if (line >= from) out.text.append(node.text, at, std::min(end + 1, node.text.size()) - at);
    at = end + 1;
  }
  const std::string_view text = out.text;
  const std::string_view first = text.substr(0, text.find('\n'));
  std::string_view head = first.substr(std::min(first.find_first_not_of(' '), first.size()));
  if (head.starts_with("-- ") && head.find(": ") != std::string_view::npos)
    head.remove_prefix(head.find(": ") + 2);
  if (head.empty()) return out;
  out.name = std::string(head);
  const std::size_t dot = name.rfind('.');
  if (dot != std::string_view::npos && head.starts_with(name.substr(dot + 1)) &&
      !head.starts_with(name))
    out.name = std::string(name.substr(0, dot + 1)) + out.name;
  return out;
}

// What rendering one manual's nodes needs beside the manual, and the
// control bytes that it drops.
struct node_rendering {
  const info_import_options& options;
  const code_page_converter& from;
  long long deadline;
  std::size_t dropped = 0;
};

// The entries of the Python manual's sections that node n holds, each from a
// line that its index tells of to the next, added to section_entries.
void render_sections(imported& out, std::size_t n, const std::vector<told_of>& lines,
                     node_rendering& r, std::vector<node_entry>& section_entries) {
  const info_node& node = out.manual.nodes[n];
  for (std::size_t k = 0; k < lines.size() && monotonic_ms() <= r.deadline; ++k) {
    const std::size_t to = k + 1 < lines.size() ? lines[k + 1].line : SIZE_MAX;
    node_entry e = entry_of_node(out.manual, section_of(node, lines[k].line, to, lines[k].name),
                                 r.from, r.options.line_limit, r.deadline);
    r.dropped += e.dropped;
    out.sections.push_back({n, lines[k].line, out.manual.nodes.size() + section_entries.size()});
    section_entries.push_back(std::move(e));
  }
}

// An entry for each node, then those of the sections; false when the
// deadline passes first.
bool render_nodes(imported& out, const std::vector<info_file>& files, bool python,
                  node_rendering& r, diagnostics& notes) {
  const auto sections =
      python ? python_sections(out.manual) : std::map<std::size_t, std::vector<told_of>>{};
  std::vector<node_entry> section_entries;
  for (info_node& node : out.manual.nodes) {
    const auto n = static_cast<std::size_t>(&node - out.manual.nodes.data());
    if (const auto lines = sections.find(n); lines != sections.end())
      render_sections(out, n, lines->second, r, section_entries);
    node_entry e;
    if (monotonic_ms() <= r.deadline)
      e = entry_of_node(out.manual, node, r.from, r.options.line_limit, r.deadline);
    if (monotonic_ms() > r.deadline || e.late) return false;
    r.dropped += e.dropped;
    if (e.lines_left)
      notes.push_back(
          {files[node.file].path, 0,
           "node '" + node.name + "' has " + std::to_string(r.options.line_limit + e.lines_left) +
               " lines; the entry keeps the first " + std::to_string(r.options.line_limit),
           true});
    out.entries.push_back(std::move(e));
    node.name = to_code_page(r.from, node.name);
    node.text.clear();  // rendered
  }
  for (node_entry& e : section_entries)
    out.entries.push_back(std::move(e));
  return true;
}

// Reads and renders one manual within the deadline; false, with a diagnostic
// naming it in failed.
bool import_manual(const manual_file& m, const info_import_options& options, imported& out,
                   diagnostics& notes, diagnostics& failed) {
  const long long deadline = monotonic_ms() + options.deadline_ms;
  std::vector<info_file> files;
  if (!read_files(m, options.byte_limit, files, notes, failed)) return false;
  out.manual = read_info_manual(m.name, files);
  notes.insert(notes.end(), out.manual.problems.begin(), out.manual.problems.end());
  if (out.manual.nodes.empty()) {
    failed.push_back({m.path, 0, "holds no node: not an info manual", false});
    return false;
  }
  code_page_converter from = converter_for(out.manual, files, notes);
  for (info_file& f : files)
    std::string().swap(f.bytes);  // the nodes hold their own copies
  for (info_name& d : out.manual.directory)
    d.name = to_code_page(from, d.name);
  for (info_name& t : out.manual.terms)
    t.name = to_code_page(from, t.name);
  node_rendering r{options, from, deadline};
  if (!render_nodes(out, files, is_python_manual(m.name), r, notes)) {
    failed.push_back(
        {m.path, 0,
         "did not finish within " + std::to_string(options.deadline_ms) + " ms; left out", false});
    return false;
  }
  if (r.dropped)
    notes.push_back({files[0].path, 0,
                     count_of(r.dropped, "control byte", "control bytes") + " dropped", true});
  return true;
}

// The manuals that the set in the current directory was made from, as its
// titles name them: "(coreutils)sort invocation".
std::vector<std::string> manuals_of_old_set() {
  // No set, or one that cannot be read, gives an empty list. In "(coreutils)sort invocation" the
  // bracket closes at 10, so the 9 characters from 1 on are the name; titles of another form are
  // passed over.
  std::vector<std::string> out;
  help_text old;
  diagnostics ignored;
  if (!is_regular_file(text_file_name) || !read_help_text(text_file_name, old, ignored)) return out;
  for (const help_entry& e : old.entries) {
    const std::size_t close = e.title.find(')');
    if (e.title.starts_with('(') && close != std::string::npos)
      if (std::string name = e.title.substr(1, close - 1);
          std::find(out.begin(), out.end(), name) == out.end())
        out.push_back(std::move(name));
  }
  return out;
}

// The Python manual's terms by the names a programmer types: the qualified
// ones first, in the index's order, then the short ones, each to the node of
// the lowest rank that has it (split to str.split before bytes.split), then
// the terms of other shapes as they are. A module's name leads to the node
// that heads it, not to the first that its index lists (the tutorial's).
void give_python_names(const imported& m,
                       const std::function<void(std::size_t entry, const std::string&)>& give) {
  const info_manual& manual = m.manual;
  struct short_name {
    std::string name;
    int rank;
    std::size_t node;
  };
  std::vector<short_name> shorts;
  for (const info_name& t : manual.terms) {
    const auto p = python_name_of(t.name);
    if (!p) continue;
    std::size_t node = t.node;
    // A name told of inside its node leads to its own section.
    for (const section& sec : m.sections)
      if (sec.node == t.node && sec.line == t.line) node = sec.entry;
    if (p->module) {
      const auto head =
          std::find_if(manual.nodes.begin(), manual.nodes.end(),
                       [&](const info_node& n) { return heads_module(n.name, p->name); });
      if (head != manual.nodes.end()) node = static_cast<std::size_t>(head - manual.nodes.begin());
    }
    give(node, p->name);
    if (!p->short_name.empty()) shorts.push_back({p->short_name, p->rank, node});
  }
  std::stable_sort(shorts.begin(), shorts.end(),
                   [](const short_name& a, const short_name& b) { return a.rank < b.rank; });
  for (const short_name& s : shorts)
    give(s.node, s.name);
  for (const info_name& t : manual.terms)
    if (!python_name_of(t.name)) give(t.node, t.name);
}

// The names of each node of each manual, by the order of precedence: the
// directory entries and the manuals' own names (for their Top), the index
// terms, then each node's own name where nothing else names it.
std::vector<std::vector<std::vector<std::string>>> name_nodes(
    const std::vector<imported>& manuals) {
  std::vector<std::vector<std::vector<std::string>>> names(manuals.size());
  for (std::size_t m = 0; m < manuals.size(); ++m)
    names[m].resize(manuals[m].entries.size());
  std::set<std::string> taken;
  auto give = [&](std::size_t m, std::size_t node, const std::string& name) {
    if (!name.empty() && name_can_match(name) && taken.insert(folded(name)).second)
      names[m][node].push_back(name);
  };
  for (std::size_t m = 0; m < manuals.size(); ++m) {
    const info_manual& manual = manuals[m].manual;
    for (const info_name& d : manual.directory)
      give(m, d.node, d.name);
    const auto top = std::find_if(manual.nodes.begin(), manual.nodes.end(),
                                  [](const info_node& n) { return n.name == "Top"; });
    give(m, top == manual.nodes.end() ? 0 : static_cast<std::size_t>(top - manual.nodes.begin()),
         manual.name);
  }
  for (std::size_t m = 0; m < manuals.size(); ++m) {
    if (is_python_manual(manuals[m].manual.name))
      give_python_names(manuals[m],
                        [&](std::size_t node, const std::string& name) { give(m, node, name); });
    else
      for (const info_name& t : manuals[m].manual.terms)
        give(m, t.node, t.name);
  }
  for (std::size_t m = 0; m < manuals.size(); ++m)
    for (std::size_t n = 0; n < manuals[m].manual.nodes.size(); ++n)
      if (names[m][n].empty()) give(m, n, manuals[m].manual.nodes[n].name);
  return names;
}

// The files of the manuals to import: all of the folders', or those named,
// with the others of the set as it was where they are kept. False when a
// manual named is not there.
bool find_files(const info_import_options& options, info_import_report& report,
                diagnostics& problems, std::vector<manual_file>& files) {
  if (options.manuals.empty()) files = all_manuals(options.folders, report.left_out);
  if (options.python_apart)
    std::erase_if(files, [](const manual_file& f) { return is_python_manual(f.name); });
  std::vector<std::string> wanted = options.manuals;
  if (options.keep_others && !wanted.empty())
    for (const std::string& old : manuals_of_old_set())
      if (std::find(wanted.begin(), wanted.end(), old) == wanted.end()) wanted.push_back(old);
  bool all_found = true;
  for (std::size_t i = 0; i < wanted.size(); ++i) {
    const bool named = i < options.manuals.size();
    if (auto m = find_manual(wanted[i], options.folders)) {
      m->named = named;
      if (std::none_of(files.begin(), files.end(),
                       [&](const manual_file& f) { return f.path == m->path; }))
        files.push_back(*m);
    } else if (named) {
      problems.push_back({wanted[i], 0, "no such manual in the info folders", false});
      all_found = false;
    } else {
      report.left_out.push_back({wanted[i], 0, "no longer installed; left out of the set"});
    }
  }
  return all_found;
}

// Reads and converts each manual found; one that cannot be is left out, or,
// where it was named, fails the import.
bool read_manuals(const std::vector<manual_file>& files, const info_import_options& options,
                  info_import_report& report, diagnostics& problems,
                  std::vector<imported>& manuals) {
  bool all_named = true;
  for (const manual_file& f : files) {
    imported m;
    diagnostics& failed = f.named ? problems : report.left_out;
    if (import_manual(f, options, m, report.notes, failed)) {
      manuals.push_back(std::move(m));
    } else {
      all_named = all_named && !f.named;
    }
  }
  return all_named;
}

// The set's text and its entries' names: each manual whole, those with a
// name, in turn, but for one that would take the text past what the index
// can address.
std::string assemble_text(const std::vector<imported>& manuals, info_import_report& report,
                          std::vector<std::vector<std::string>>& entry_names) {
  const auto names = name_nodes(manuals);
  std::string text;
  for (std::size_t m = 0; m < manuals.size(); ++m) {
    std::string part;
    std::vector<std::vector<std::string>> part_names;
    std::size_t unnamed = 0;
    for (std::size_t n = 0; n < manuals[m].entries.size(); ++n) {
      if (names[m][n].empty()) {
        ++unnamed;
        continue;
      }
      part += "#" + manuals[m].entries[n].title + "\n" + manuals[m].entries[n].body;
      part_names.push_back(names[m][n]);
    }
    if (text.size() + part.size() > largest_text) {
      report.left_out.push_back({manuals[m].manual.name, 0,
                                 "the set would pass " + std::to_string(largest_text) +
                                     " bytes, the most its index can address; left out"});
      continue;
    }
    text += part;
    entry_names.insert(entry_names.end(), part_names.begin(), part_names.end());
    report.nodes += part_names.size();
    report.unnamed += unnamed;
    ++report.manuals;
  }
  return text;
}

}  // namespace

std::vector<std::string> info_folders(const char* infopath) {
  const std::vector<std::string> standard = {"/usr/local/share/info", "/usr/share/info"};
  if (!infopath || !*infopath) return standard;
  std::vector<std::string> out;
  const std::string list = infopath;
  // The loop also runs with at equal to the size, which makes a closing colon an empty item, and
  // an empty item stands for the standard folders. "/opt/info:" gives /opt/info and then both of
  // those.
  for (std::size_t at = 0; at <= list.size();) {
    const std::size_t end = std::min(list.find(':', at), list.size());
    if (end == at)
      out.insert(out.end(), standard.begin(), standard.end());
    else
      out.push_back(list.substr(at, end - at));
    at = end + 1;
  }
  return out;
}

std::string python_manual(const std::vector<std::string>& folders) {
  diagnostics ignored;
  std::string newest;
  // By version, so that python3.12 comes after python3.9.
  auto version = [](const std::string& name) {
    std::vector<int> parts;
    for (std::size_t at = 6; at < name.size();) {
      const std::size_t dot = std::min(name.find('.', at), name.size());
      parts.push_back(std::atoi(name.substr(at, dot - at).c_str()));
      at = dot + 1;
    }
    return parts;
  };
  for (const manual_file& m : all_manuals(folders, ignored))
    if (is_python_manual(m.name) && (newest.empty() || version(m.name) > version(newest)))
      newest = m.name;
  return newest;
}

// A path passes as it is, because find_manual does not join it to a folder. For a bare name,
// refusing a dot in front also rules out "." and "..".
bool valid_manual_name(const std::string& manual) {
  if (manual.find('/') != std::string::npos) return true;
  return !manual.empty() && manual[0] != '-' && manual[0] != '.' && manual.size() <= 200 &&
         std::all_of(manual.begin(), manual.end(), [](char c) {
           return std::isalnum(static_cast<unsigned char>(c)) ||
                  std::string_view("._+-").find(c) != std::string_view::npos;
         });
}

bool import_info_manuals(const info_import_options& options, info_import_report& report,
                         diagnostics& problems) {
  clean_up_on_signals();
  use_transliterating_locale();
  std::vector<manual_file> files;
  std::vector<imported> manuals;
  if (!find_files(options, report, problems, files) ||
      !read_manuals(files, options, report, problems, manuals)) {
    keep_old_pair("a manual named cannot be imported", problems);
    return false;
  }
  std::vector<std::vector<std::string>> entry_names;
  const std::string text = assemble_text(manuals, report, entry_names);
  report.pair_written =
      write_imported_pair(text, entry_names, "no manual to import", report.written, problems);
  return report.pair_written;
}

}  // namespace nebhelp
