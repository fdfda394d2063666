#include "man/man_import.h"

#include <sched.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cctype>
#include <cerrno>
#include <chrono>
#include <climits>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <functional>
#include <map>
#include <set>
#include <thread>

#include "authoring/help_names.h"
#include "authoring/help_pair.h"
#include "authoring/index_build.h"
#include "lookup/entry.h"
#include "lookup/index.h"
#include "man/man_page.h"
#include "system/clock.h"
#include "system/gzip_file.h"
#include "system/import_signals.h"
#include "system/process.h"

namespace nebhelp {
namespace {

// Far above the largest page source shipped, packed or unpacked.
constexpr std::size_t man_source_limit = 16 << 20;

struct man_file {
  std::string path;
  std::string root;  // the manpath folder that holds it, for ".so" links
  std::string name;
  std::string section;
  std::string real;    // the source it comes down to after links
  std::string source;  // kept only for the first file of each source
  std::string problem;
  const char* cause = nullptr;  // of the problem, for the sum of the skips
};

struct rendered {
  bool ok = false;
  help_page page;
  std::string why;
};

// Runs fn(i, worker) for i below n on a bounded set of worker threads.
void parallel_for(std::size_t n, unsigned workers,
                  const std::function<void(std::size_t, unsigned)>& fn,
                  const std::function<void(std::size_t)>& progress) {
  std::atomic<std::size_t> next{0}, done{0};
  std::vector<std::thread> pool;
  for (unsigned w = 0; w < std::min<std::size_t>(workers, n); ++w)
    pool.emplace_back([&, w] {
      for (std::size_t i; (i = next++) < n; ++done)
        fn(i, w);
    });
  if (progress)
    while (done < n) {
      progress(done);
      std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }
  for (std::thread& t : pool)
    t.join();
  if (progress) progress(n);
}

// The cores this process may run on, which a container may hold below the
// machine's count.
unsigned usable_cores() {
  cpu_set_t set;
  if (::sched_getaffinity(0, sizeof set, &set) == 0) return std::max(1, CPU_COUNT(&set));
  return std::max(1u, std::thread::hardware_concurrency());
}

bool is_file(const std::string& path) {
  struct stat st;
  return ::stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

std::string folder_of(const std::string& path) {
  const std::size_t slash = path.rfind('/');
  return slash == std::string::npos ? "." : path.substr(0, slash);
}

// What man itself tells, such as where its pages are; none when it fails.
std::string ask_man(std::vector<std::string> argv) {
  constexpr int man_deadline_ms = 10'000;
  process_result run =
      run_process({.argv = std::move(argv), .deadline_ms = monotonic_ms() + man_deadline_ms});
  return succeeded(run) ? std::move(run.output) : "";
}

std::vector<std::string> manpath() {
  std::string list = ask_man({"manpath", "-q"});
  while (!list.empty() && (list.back() == '\n' || list.back() == ' '))
    list.pop_back();
  if (list.empty()) list = "/usr/local/share/man:/usr/share/man";
  std::vector<std::string> out;
  for (std::size_t at = 0; at <= list.size();) {
    const std::size_t end = std::min(list.find(':', at), list.size());
    if (end > at) out.push_back(list.substr(at, end - at));
    at = end + 1;
  }
  return out;
}

// "strcpy.3.gz" as name "strcpy" and section "3"; false for other names.
bool split_file_name(const std::string& file, std::string& name, std::string& section) {
  std::string base = file;
  if (base.ends_with(".gz")) base.resize(base.size() - 3);
  const std::size_t dot = base.rfind('.');
  if (dot == std::string::npos || dot == 0 || dot + 1 == base.size() ||
      !std::isdigit(static_cast<unsigned char>(base[dot + 1])))
    return false;
  name = base.substr(0, dot);
  section = base.substr(dot + 1);
  return true;
}

// The order in which man looks through sections, then any other.
int man_rank(const std::string& section) {
  static const std::vector<std::string> order = {"1", "n",     "l",      "8",   "3",     "0",
                                                 "2", "3type", "3posix", "3pm", "3perl", "3am",
                                                 "5", "4",     "9",      "6",   "7"};
  const auto at = std::find(order.begin(), order.end(), section);
  return static_cast<int>(at - order.begin());
}

// The page a file comes down to, such as "strcpy(3)".
std::string page_name(const man_file& m) {
  std::string name = m.name, section = m.section;
  split_file_name(m.real.substr(m.real.rfind('/') + 1), name, section);
  return name + "(" + section + ")";
}

bool in_sections(const std::string& section, const std::vector<std::string>& sections) {
  return std::any_of(sections.begin(), sections.end(), [&](const std::string& s) {
    return section == s || (s.size() == 1 && section.starts_with(s));
  });
}

// Where a section comes among those asked for: the first option that takes
// it, then man's order among the sections one option takes ("3" takes 3type).
std::pair<std::size_t, int> section_rank(const std::string& section,
                                         const std::vector<std::string>& sections) {
  std::size_t option = 0;
  while (option < sections.size() && !in_sections(section, {sections[option]}))
    ++option;
  return {option, man_rank(section)};
}

std::vector<man_file> list_sections(const std::vector<std::string>& sections) {
  std::vector<man_file> out;
  std::vector<std::string> folders;
  for (const std::string& s : sections)
    if (std::find(folders.begin(), folders.end(), s.substr(0, 1)) == folders.end())
      folders.push_back(s.substr(0, 1));
  for (const std::string& root : manpath())
    for (const std::string& f : folders) {
      std::error_code failed;
      for (const auto& item : std::filesystem::directory_iterator(root + "/man" + f, failed)) {
        const std::string file = item.path().filename().string();
        man_file m;
        if (split_file_name(file, m.name, m.section) && in_sections(m.section, sections)) {
          m.path = root + "/man" + f + "/" + file;
          m.root = root;
          out.push_back(std::move(m));
        }
      }
    }
  return out;
}

// Where man finds a page the user named, in the sections asked for.
bool find_page(const std::string& page, const std::vector<std::string>& sections, man_file& out,
               std::string& why) {
  std::string name = page, wanted;
  if (const std::size_t open = page.find('('); open != std::string::npos) {
    name = page.substr(0, open);
    wanted = page.substr(open + 1, page.size() - open - 2);
  }
  std::string list = wanted;
  if (list.empty())
    for (const std::string& s : sections)
      list += (list.empty() ? "" : ",") + s;
  const std::string found = ask_man({"man", "-w", "-s", list, "--", name});
  const std::string path = found.substr(0, found.find('\n'));
  if (path.empty() || path[0] != '/' || !is_file(path)) {
    why = "no such page in section " + list;
    return false;
  }
  out.path = path;
  out.root = folder_of(folder_of(path));
  const std::size_t slash = path.rfind('/');
  if (!split_file_name(path.substr(slash + 1), out.name, out.section)) {
    why = "not a man page file: " + path;
    return false;
  }
  return true;
}

// Follows symbolic links and ".so" pages to the source that is rendered.
void resolve(man_file& m) {
  std::string path = m.path;
  for (int hops = 0; hops < 8; ++hops) {
    char real[PATH_MAX];
    if (!::realpath(path.c_str(), real)) break;
    path = real;
    diagnostics unread;
    auto source = read_gzip_file(path, man_source_limit, unread);
    if (!source) {
      m.problem = unread.back().message;
      m.cause = "could not be read";
      return;
    }
    m.source = std::move(*source);
    const std::string target = so_target(m.source);
    if (target.empty()) {
      m.real = path;
      return;
    }
    if (target[0] == '/' || target.find("..") != std::string::npos) break;
    path = m.root + "/" + target;
    if (!is_file(path)) path += ".gz";
  }
  m.problem = "a link that leads to no page of its manual folder";
  m.cause = "are links that lead to no page";
}

}  // namespace

bool valid_section(const std::string& section) {
  return !section.empty() && section.size() <= 12 &&
         std::isdigit(static_cast<unsigned char>(section[0])) &&
         std::all_of(section.begin(), section.end(), [](char c) {
           return std::isdigit(static_cast<unsigned char>(c)) || (c >= 'a' && c <= 'z');
         });
}

bool valid_page_name(const std::string& page) {
  std::string name = page;
  if (const std::size_t open = page.find('('); open != std::string::npos) {
    if (page.back() != ')' || !valid_section(page.substr(open + 1, page.size() - open - 2)))
      return false;
    name = page.substr(0, open);
  }
  return !name.empty() && name[0] != '-' && name.size() <= 200 &&
         std::all_of(name.begin(), name.end(), [](char c) {
           return std::isalnum(static_cast<unsigned char>(c)) ||
                  std::string_view("_.:+@-").find(c) != std::string_view::npos;
         });
}

namespace {

// What one import has gathered, from the files found to the pages rendered.
struct skip {
  std::string file;
  const char* cause;  // what the skips are summed up by
  std::string why;    // the page's own reason
};

struct import_state {
  std::vector<std::string> sections;            // as asked for, in their order
  std::vector<man_file> files;                  // sorted by name and section
  std::vector<std::size_t> unique;              // the first file of each source
  std::vector<rendered> pages;                  // one for each of unique
  std::vector<std::vector<std::string>> names;  // of each of pages, for the index
  std::vector<skip> skipped;
  std::size_t aliases = 0;
};

// The files of the pages asked for, or of whole sections; a page that man
// does not know is added to problems and clears all_found.
std::vector<man_file> collect_files(const man_import_options& options, diagnostics& problems,
                                    bool& all_found) {
  std::vector<man_file> files;
  if (options.pages.empty()) files = list_sections(options.sections);
  for (const std::string& page : options.pages) {
    man_file m;
    std::string why;
    if (find_page(page, options.sections, m, why)) {
      files.push_back(std::move(m));
    } else {
      problems.push_back({page, 0, why, false});
      all_found = false;
    }
  }
  std::sort(files.begin(), files.end(), [](const man_file& a, const man_file& b) {
    return a.name != b.name ? a.name < b.name : a.section < b.section;
  });
  return files;
}

// Each source is one entry; the other files that lead to it are aliases.
void fold_links(import_state& in, unsigned workers) {
  parallel_for(
      in.files.size(), workers, [&](std::size_t i, unsigned) { resolve(in.files[i]); }, nullptr);
  std::map<std::string, std::size_t> first_of;
  for (std::size_t i = 0; i < in.files.size(); ++i) {
    man_file& m = in.files[i];
    if (!m.problem.empty()) {
      in.skipped.push_back({m.path, m.cause, m.problem});
    } else if (first_of.emplace(m.real, i).second) {
      in.unique.push_back(i);
    } else {
      ++in.aliases;
      m.source.clear();
    }
  }
}

void render_pages(import_state& in, unsigned workers,
                  const std::function<void(std::size_t, std::size_t)>& progress) {
  // A slow machine may need more time, and a test less.
  const int deadline_ms = deadline_setting("NEBHELP_MAN_PAGE_MS", page_deadline_ms);
  in.pages.resize(in.unique.size());
  std::vector<iconv_t> converters(workers);
  for (iconv_t& cd : converters)
    cd = open_cp437_converter();
  parallel_for(
      in.unique.size(), workers,
      [&](std::size_t k, unsigned worker) {
        const iconv_t cd = converters[worker];
        rendered& r = in.pages[k];
        man_file& m = in.files[in.unique[k]];
        if (cd == reinterpret_cast<iconv_t>(-1))
          r.why = "no converter to code page 437";
        else
          r.ok = render_man_page(m.source, cd, deadline_ms, r.page, r.why);
        m.source.clear();
      },
      progress ? std::function<void(std::size_t)>(
                     [&](std::size_t done) { progress(done, in.unique.size()); })
               : nullptr);
  for (const iconv_t cd : converters)
    if (cd != reinterpret_cast<iconv_t>(-1)) ::iconv_close(cd);
}

// The names of a page from its NAME line, the part of its title before the
// first " - ", split at commas only: a command of several words ("gcloud app
// describe") is one name, with one blank between its words. A title without
// " - " gives its first word, as the name rule does.
std::vector<std::string> name_line_names(std::string_view title) {
  const std::size_t dash = title.find(" - ");
  if (dash == std::string_view::npos) return entry_names(title);
  std::vector<std::string> out;
  std::string name;
  auto end_name = [&] {
    if (!name.empty() && name.back() == ' ') name.pop_back();
    if (!name.empty()) out.push_back(std::move(name));
    name.clear();
  };
  for (const char c : title.substr(0, dash)) {
    if (c == ',')
      end_name();
    else if (c != ' ' && c != '\t')
      name += c;
    else if (!name.empty() && name.back() != ' ')
      name += ' ';
  }
  end_name();
  return out;
}

// Each page's names: those of its NAME line, and for a page "tool-sub" whose
// "tool" is a page too, "tool sub" as well, as the command is typed.
void name_pages(import_state& in) {
  std::set<std::string> page_names;
  for (const man_file& m : in.files)
    page_names.insert(m.name);
  in.names.resize(in.pages.size());
  for (std::size_t k = 0; k < in.pages.size(); ++k) {
    if (!in.pages[k].ok) continue;
    std::vector<std::string>& names = in.names[k];
    names = name_line_names(in.pages[k].page.header.substr(1));
    const std::string& own = in.files[in.unique[k]].name;
    const std::size_t dash = own.find('-');
    if (dash == 0 || dash == std::string::npos || dash + 1 == own.size() ||
        !page_names.contains(own.substr(0, dash)))
      continue;
    std::string typed = own;
    typed[dash] = ' ';
    if (std::none_of(names.begin(), names.end(),
                     [&](const std::string& n) { return same_name(n, typed); }))
      names.push_back(std::move(typed));
  }
}

// The order of the entries. A repeated name finds its first entry, so a
// page's own name should lead to that page, not to an overview that also
// lists it (bstring(3) names memcpy): pages whose NAME line lacks their own
// name go last. Then the sections in the order they were asked for, and
// among those one option takes, the order man looks through them, so kill(1)
// wins over kill(2) for --section 1 --section 2, and readdir(3) over
// readdir(2) by default; within a section, a page on few functions comes
// before a survey of many.
std::vector<std::size_t> entry_order(import_state& in) {
  std::vector<std::size_t> order;
  for (std::size_t k = 0; k < in.unique.size(); ++k)
    if (in.pages[k].ok)
      order.push_back(k);
    else
      in.skipped.push_back({in.files[in.unique[k]].path, "could not be rendered", in.pages[k].why});
  auto own_name = [&](std::size_t k) {
    const std::vector<std::string>& all = in.names[k];
    return std::find(all.begin(), all.end(), in.files[in.unique[k]].name) != all.end();
  };
  auto rank = [&](std::size_t k) {
    return section_rank(in.files[in.unique[k]].section, in.sections);
  };
  std::stable_sort(order.begin(), order.end(), [&](std::size_t a, std::size_t b) {
    const bool own_a = own_name(a), own_b = own_name(b);
    if (own_a != own_b) return own_a;
    if (rank(a) != rank(b)) return rank(a) < rank(b);
    return in.names[a].size() < in.names[b].size();
  });
  return order;
}

// The help text, without the pages none of whose names can be looked up,
// which could never be shown; and the names of its entries, in its order.
std::string assemble_text(import_state& in, std::size_t& imported,
                          std::vector<std::vector<std::string>>& entry_names) {
  std::map<std::string, std::size_t> taken;  // name key, page
  std::string text;
  imported = 0;
  for (const std::size_t k : entry_order(in)) {
    const char* cause = "have no name of 30 characters or fewer";
    std::string why = "none of its names has 30 characters or fewer";
    bool usable = false;
    for (const std::string& name : in.names[k]) {
      if (!name_can_match(name)) continue;
      const auto [at, added] = taken.emplace(name_key(name), k);
      if (added) {
        usable = true;
      } else if (!usable) {
        cause = "have all their names taken by earlier pages";
        why = "its names are taken by earlier pages, such as " +
              page_name(in.files[in.unique[at->second]]);
      }
    }
    if (!usable) {
      in.skipped.push_back({in.files[in.unique[k]].path, cause, why});
      continue;
    }
    // The index holds every name; the title, which nebhelp shows, what fits.
    const std::string page = page_name(in.files[in.unique[k]]);
    text += "#" + fitted_title(in.pages[k].page.header.substr(1), page.substr(0, page.rfind('('))) +
            "\n" + in.pages[k].page.body;
    entry_names.push_back(in.names[k]);
    ++imported;
  }
  return text;
}

// The skips summed up by cause, in the order the causes first came, and
// each skip as a line of its own.
void report_skips(const import_state& in, man_import_report& report) {
  report.skipped = in.skipped.size();
  for (const skip& s : in.skipped) {
    auto same = [&](const auto& c) { return c.first == s.cause; };
    const auto at = std::find_if(report.skip_causes.begin(), report.skip_causes.end(), same);
    if (at == report.skip_causes.end())
      report.skip_causes.emplace_back(s.cause, 1);
    else
      ++at->second;
    report.skipped_pages.push_back({s.file, 0, "skipped: " + s.why, false});
  }
}

}  // namespace

unsigned worker_count(unsigned requested, std::size_t pages, unsigned cores) {
  const std::size_t wanted = requested ? std::min(requested, cores) : cores;
  return static_cast<unsigned>(std::max<std::size_t>(1, std::min(wanted, pages)));
}

bool import_man_pages(const man_import_options& options, man_import_report& report,
                      diagnostics& problems) {
  std::signal(SIGPIPE, SIG_IGN);
  clean_up_on_signals();
  bool all_found = true;
  import_state in;
  in.sections = options.sections;
  in.files = collect_files(options, problems, all_found);
  const unsigned workers = worker_count(options.workers, in.files.size(), usable_cores());
  fold_links(in, workers);
  render_pages(in, workers, options.progress);
  name_pages(in);
  std::vector<std::vector<std::string>> entry_names;
  const std::string text = assemble_text(in, report.imported, entry_names);
  report_skips(in, report);
  report.aliases = in.aliases;
  report.pair_written =
      write_imported_pair(text, entry_names, "no page to import", report.written, problems);
  return report.pair_written && all_found;
}

}  // namespace nebhelp
