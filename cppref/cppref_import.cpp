#include "cppref/cppref_import.h"

#include <libxml/parser.h>
#include <libxml/tree.h>

#include <algorithm>
#include <filesystem>
#include <map>
#include <memory>
#include <set>

#include "authoring/code_page.h"
#include "authoring/entry_lines.h"
#include "authoring/help_names.h"
#include "cppref/cppref_page.h"
#include "system/clock.h"
#include "system/files.h"
#include "system/import_signals.h"

namespace nebhelp {
namespace {

// Far above the largest file of the package (its index, about 1.2 MB; a page, 300 KB).
constexpr std::size_t book_limit = 64 << 20;
constexpr std::size_t page_limit = 8 << 20;
// The index numbers have 8 digits at most: a set the lookup can address.
constexpr std::size_t largest_text = 99'999'999;

std::string property(const xmlNode* node, const char* name) {
  xmlChar* value = xmlGetProp(node, reinterpret_cast<const xmlChar*>(name));
  if (!value) return "";
  std::string out = reinterpret_cast<const char*>(value);
  xmlFree(value);
  return out;
}

void keywords_under(const xmlNode* node, std::vector<cppref_keyword>& out) {
  for (; node; node = node->next) {
    if (node->type != XML_ELEMENT_NODE) continue;
    if (std::string_view(reinterpret_cast<const char*>(node->name)) == "keyword") {
      std::string name = property(node, "name"), link = property(node, "link");
      name.erase(name.find_last_not_of(' ') + 1);
      name.erase(0, std::min(name.find_first_not_of(' '), name.size()));
      link.resize(std::min(link.find('#'), link.size()));
      if (!name.empty() && !link.empty()) out.push_back({std::move(name), std::move(link)});
    }
    keywords_under(node->children, out);
  }
}

// How many parts a name has: std::max two, std::numeric_limits::max three.
std::size_t parts_of(std::string_view name) {
  std::size_t parts = 1;
  const std::size_t end = std::min(name.find_first_of("(< "), name.size());
  for (std::size_t at = name.find("::"); at < end; at = name.find("::", at + 2))
    ++parts;
  return parts;
}

// The folder of a page: "algorithm" for en/cpp/algorithm/move.html.
std::string folder_of(const std::string& page) {
  const std::size_t slash = page.rfind('/');
  if (slash == std::string::npos || slash == 0) return "";
  const std::size_t before = page.rfind('/', slash - 1);
  return page.substr(before == std::string::npos ? 0 : before + 1,
                     slash - (before == std::string::npos ? 0 : before + 1));
}

struct page_names {
  std::string page;
  std::vector<std::string> names;  // as the index gives them, in its order
  std::size_t parts = 0;           // the fewest of its names
  std::optional<cppref_page> page_read{};
};

// The HTML pages in a folder of the book and below it, by their paths under
// the book's base, in name order.
std::vector<std::string> pages_under(const std::string& base, const std::string& folder) {
  std::vector<std::string> out;
  std::error_code failed;
  const std::filesystem::path root(base);
  for (auto it = std::filesystem::recursive_directory_iterator(root / folder, failed);
       !failed && it != std::filesystem::recursive_directory_iterator(); it.increment(failed))
    if (it->path().extension() == ".html" && it->is_regular_file(failed))
      out.push_back(it->path().lexically_relative(root).string());
  std::sort(out.begin(), out.end());
  return out;
}

}  // namespace

std::optional<cppref_book> read_cppref_book(std::string_view xml, const std::string& path,
                                            diagnostics& problems) {
  const std::unique_ptr<xmlDoc, decltype(&xmlFreeDoc)> doc(
      xmlReadMemory(xml.data(), static_cast<int>(xml.size()), nullptr, nullptr,
                    XML_PARSE_NONET | XML_PARSE_NOERROR | XML_PARSE_NOWARNING),
      xmlFreeDoc);
  const xmlNode* root = doc ? xmlDocGetRootElement(doc.get()) : nullptr;
  if (!root || std::string_view(reinterpret_cast<const char*>(root->name)) != "book") {
    problems.push_back({path, 0, "is no index of a reference (no <book>)", false});
    return std::nullopt;
  }
  cppref_book book;
  book.base = property(root, "base");
  const std::size_t slash = path.rfind('/');
  const std::string folder = slash == std::string::npos ? "." : path.substr(0, slash);
  if (book.base.empty() || book.base[0] != '/') book.base = folder + "/" + book.base;
  keywords_under(root->children, book.keywords);
  if (book.keywords.empty()) {
    problems.push_back({path, 0, "names no page", false});
    return std::nullopt;
  }
  return book;
}

std::vector<std::string> cppref_names(std::string_view name) {
  std::vector<std::string> names;
  auto with_shorter = [&](std::string_view n) {
    names.emplace_back(n);
    // Only the qualifiers before the name's own brackets or blanks count.
    const std::size_t end = std::min(n.find_first_of("()<> "), n.size());
    for (std::size_t at = n.find("::"); at < end; at = n.find("::", at + 2))
      if (at + 2 < n.size()) names.emplace_back(n.substr(at + 2));
  };
  with_shorter(name);
  // "std::move (utility)": the index tells two pages of one name apart, and
  // the name alone is what a programmer types.
  const std::size_t told_apart = name.rfind(" (");
  if (told_apart != std::string_view::npos && told_apart > 0 && name.ends_with(')'))
    with_shorter(name.substr(0, told_apart));
  return names;
}

namespace {

// The pages in the order their first names come in the index, each with
// the fewest parts of its names; page_at finds each by its path.
std::vector<page_names> indexed_pages(const cppref_book& book,
                                      std::map<std::string, std::size_t>& page_at) {
  std::vector<page_names> pages;
  for (const cppref_keyword& k : book.keywords) {
    const auto [at, added] = page_at.emplace(k.page, pages.size());
    if (added) pages.push_back({k.page, {}, parts_of(k.name)});
    page_names& p = pages[at->second];
    p.names.push_back(k.name);
    p.parts = std::min(p.parts, parts_of(k.name));
  }
  return pages;
}

// Reads the book's pages until the deadline; an indexed page that cannot
// be read is a page skipped.
struct page_reader {
  const cppref_book& book;
  const code_page_converter& to_cp437;
  long long deadline;
  cppref_import_report& report;
  bool in_time = true;

  void read(page_names& p, bool indexed) {
    if (monotonic_ms() > deadline) {
      in_time = false;
      return;
    }
    const std::string path = book.base + "/" + p.page;
    diagnostics unread;
    const auto html = read_whole_file(path, page_limit, unread);
    p.page_read = html ? read_cppref_page(*html, to_cp437) : std::nullopt;
    if (!p.page_read && indexed) {
      ++report.skipped;
      report.skipped_pages.push_back(
          {path, 0, unread.empty() ? "holds no page of the reference" : unread.back().message});
    }
  }
};

// The qualified names of a heading's items ("std::cout, std::wcout").
std::vector<std::string> heading_names(const std::string& heading) {
  std::vector<std::string> names;
  for (std::size_t at = 0; at < heading.size();) {
    const std::size_t end = std::min(heading.find(", ", at), heading.size());
    const std::string item = heading.substr(at, end - at);
    if (item.find("::") != std::string::npos && item.find(' ') == std::string::npos)
      names.push_back(item);
    at = end + 2;
  }
  return names;
}

// Pages that the index leaves out (std::move of <utility>), read and added
// by the qualified names of their headings.
void add_unindexed_pages(page_reader& reader, const std::map<std::string, std::size_t>& page_at,
                         std::vector<page_names>& pages) {
  for (const std::string& page : pages_under(reader.book.base, "en/cpp")) {
    if (!reader.in_time) break;
    if (page_at.contains(page)) continue;
    page_names p{page, {}, 0};
    reader.read(p, false);
    if (!p.page_read) continue;
    p.names = heading_names(p.page_read->heading);
    if (p.names.empty()) continue;
    p.parts = parts_of(p.names[0]);
    for (const std::string& n : p.names)
      p.parts = std::min(p.parts, parts_of(n));
    pages.push_back(std::move(p));
  }
}

// The names of a page that no earlier page has taken (taken holds them
// folded). A page whose names are all taken (the algorithm std::move after
// the utility) is told apart by its folder: "std::move (algorithm)".
std::vector<std::string> names_left(const page_names& p, std::set<std::string>& taken) {
  std::vector<std::string> names;
  auto give = [&](std::string n) {
    if (name_can_match(n) && taken.insert(folded(n)).second) names.push_back(std::move(n));
  };
  for (const std::string& name : p.names)
    for (std::string& n : cppref_names(name))
      give(std::move(n));
  if (names.empty())
    for (const std::string& name : p.names)
      for (const std::string& n : cppref_names(name))
        give(n + " (" + folder_of(p.page) + ")");
  return names;
}

// The set's text and its entries' names, a page an entry, each name once.
std::string assemble_text(const std::vector<page_names>& pages, const cppref_book& book,
                          cppref_import_report& report,
                          std::vector<std::vector<std::string>>& entry_names) {
  std::string text;
  std::set<std::string> taken;  // folded
  for (const page_names& p : pages) {
    if (!p.page_read) continue;
    const std::string path = book.base + "/" + p.page;
    std::vector<std::string> names = names_left(p, taken);
    if (names.empty()) {
      ++report.skipped;
      report.skipped_pages.push_back(
          {path, 0, "has no name of at most 30 characters that no earlier page has"});
      continue;
    }
    std::string entry =
        "#" + entry_title(p.page_read->heading, p.page_read->summary) + "\n" + p.page_read->body;
    if (text.size() + entry.size() > largest_text) {
      ++report.skipped;
      report.skipped_pages.push_back({path, 0,
                                      "the set would pass " + std::to_string(largest_text) +
                                          " bytes, the most its index can address"});
      continue;
    }
    text += entry;
    entry_names.push_back(std::move(names));
    ++report.pages;
  }
  return text;
}

}  // namespace

bool import_cppref(const cppref_import_options& options, cppref_import_report& report,
                   diagnostics& problems) {
  clean_up_on_signals();
  use_transliterating_locale();
  const long long deadline = monotonic_ms() + options.deadline_ms;
  const auto xml = read_whole_file(options.book, book_limit, problems);
  if (!xml) return false;
  const auto book = read_cppref_book(*xml, options.book, problems);
  if (!book) return false;
  std::map<std::string, std::size_t> page_at;
  std::vector<page_names> pages = indexed_pages(*book, page_at);
  code_page_converter to_cp437 = open_code_page_converter("UTF-8");
  page_reader reader{*book, to_cp437, deadline, report};
  for (page_names& p : pages)
    reader.read(p, true);
  add_unindexed_pages(reader, page_at, pages);
  if (!reader.in_time) {
    problems.push_back({options.book, 0,
                        "did not finish within " + std::to_string(options.deadline_ms) +
                            " ms; NEBHELP.TXT and NEBHELP.IDX are left as they were",
                        false});
    return false;
  }
  std::stable_sort(pages.begin(), pages.end(),
                   [](const page_names& a, const page_names& b) { return a.parts < b.parts; });
  std::vector<std::vector<std::string>> entry_names;
  const std::string text = assemble_text(pages, *book, report, entry_names);
  report.pair_written =
      write_imported_pair(text, entry_names, "no page of the C++ reference to import",
                          report.written, problems, options.directory);
  return report.pair_written;
}

}  // namespace nebhelp
