#include "man/man_import.h"

#include <sched.h>
#include <sys/stat.h>

#include <algorithm>
#include <atomic>
#include <cctype>
#include <cerrno>
#include <chrono>
#include <climits>
#include <csignal>
#include <cstdlib>
#include <functional>
#include <map>
#include <optional>
#include <semaphore>
#include <set>
#include <thread>

#include "authoring/code_page.h"
#include "authoring/help_names.h"
#include "authoring/help_pair.h"
#include "authoring/help_scan.h"
#include "groff/man_page.h"
#include "groff/man_source.h"
#include "lookup/entry.h"
#include "lookup/index.h"
#include "man/man_files.h"
#include "man/man_options.h"
#include "man/man_record.h"
#include "system/clock.h"
#include "system/files.h"
#include "system/import_signals.h"

namespace nebhelp {
namespace {

// Runs fn(i, worker) for i below n on a bounded set of worker threads,
// each call holding one of the jobs where they are given.
void parallel_for(std::size_t n, unsigned workers, std::counting_semaphore<>* jobs,
                  const std::function<void(std::size_t, unsigned)>& fn,
                  const std::function<void(std::size_t)>& progress) {
  std::atomic<std::size_t> next{0}, done{0};
  std::vector<std::thread> pool;
  for (unsigned w = 0; w < std::min<std::size_t>(workers, n); ++w)
    pool.emplace_back([&, w] {
      for (std::size_t i; (i = next++) < n; ++done) {
        if (jobs) jobs->acquire();
        fn(i, w);
        if (jobs) jobs->release();
      }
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

// One page to import: the file whose source is rendered, and the names of
// the other files that lead to it.
struct source_page {
  std::size_t file = 0;
  std::string own, section;  // of the source itself, "strcpy" and "3"
  std::vector<std::string> links;
  std::vector<std::string> link_sections;  // each link's own, "8" for man8/name.8
  bool ok = false;
  help_page page;
  std::string why;
  std::vector<option_paragraph> options;  // of a command's page
  bool unnamed = false;                   // left unrendered, as none of its names can be looked up
};

// One entry of the help text to be: what the record keeps of it, and its text.
struct man_entry {
  recorded_entry about;
  std::string text;  // its header line and body
};

// A page's entry and those of its options, which stay together, and the
// file that it is named by when it is skipped.
struct man_group {
  std::vector<man_entry> entries;
  std::string file;
  bool kept = false;  // from the set as it was, by a merge
};

constexpr const char* no_short_name = "have no name of 36 characters or fewer";

struct skip {
  std::string file;
  const char* cause;  // what the skips are summed up by
  std::string why;    // the page's own reason
};

// What one import has gathered, from the files found to the entries.
struct import_state {
  const man_import_options* options = nullptr;
  std::vector<man_file> files;   // sorted by name and section
  std::set<std::string> listed;  // the names of all page files seen, for "tool sub"
  std::vector<source_page> pages;
  std::vector<man_group> groups;
  std::vector<skip> skipped;
  std::size_t aliases = 0;
};

std::string page_id(const std::string& name, const std::string& section) {
  return name + "(" + section + ")";
}

// The files of the pages asked for (with those that may be links to them),
// or of whole sections. A page that is not there clears all_found, and is a
// problem unless the import merges.
std::vector<man_file> collect_files(const man_import_options& options, import_state& in,
                                    man_import_report& report, diagnostics& problems,
                                    bool& all_found) {
  std::vector<std::string> folders = options.sections;
  folders.insert(folders.end(), options.page_sections.begin(), options.page_sections.end());
  for (const std::string& page : options.pages)
    if (std::string section = split_page(page).second; !section.empty())
      folders.push_back(std::move(section));
  std::vector<man_file> all =
      list_man_files(options.roots.empty() ? man_trees() : options.roots, folders);
  for (const man_file& m : all)
    in.listed.insert(m.name);
  std::vector<man_file> files;
  for (const std::string& page : options.pages) {
    const std::string section = split_page(page).second;
    const bool own_order = options.page_sections.empty() || !section.empty();
    const std::size_t at =
        find_man_page(all, page, own_order ? options.sections : options.page_sections,
                      options.left_out, !options.merge);
    if (at != std::string::npos) {
      all[at].asked = true;
      report.found.push_back(page);
      continue;
    }
    all_found = false;
    if (options.merge) continue;
    std::string list;
    for (const std::string& s : options.sections)
      list += (list.empty() ? "" : ",") + s;
    problems.push_back(
        {page, 0, "no such page in section " + (section.empty() ? list : section), false});
  }
  for (std::size_t i = 0; i < all.size(); ++i) {
    const bool taken =
        section_option(all[i].section, options.sections, options.left_out) != std::string::npos;
    if (options.pages.empty() ? taken : all[i].asked || (taken && all[i].may_link))
      files.push_back(std::move(all[i]));
  }
  std::stable_sort(files.begin(), files.end(), [](const man_file& a, const man_file& b) {
    return a.name != b.name ? a.name < b.name : a.section < b.section;
  });
  return files;
}

// Each source is one page; the other files that lead to it are its links.
// Of pages asked for, only the files that lead to those are kept.
void fold_links(import_state& in, unsigned workers) {
  parallel_for(
      in.files.size(), workers, in.options->jobs,
      [&](std::size_t i, unsigned) { resolve_man_file(in.files[i]); }, nullptr);
  const bool asked_only = !in.options->pages.empty();
  std::set<std::string> asked;
  for (const man_file& m : in.files)
    if (m.asked && m.problem.empty()) asked.insert(m.real);
  std::map<std::string, std::size_t> page_of;  // source to its page
  for (std::size_t i = 0; i < in.files.size(); ++i) {
    man_file& m = in.files[i];
    if (asked_only && !m.asked && (!m.problem.empty() || !asked.contains(m.real))) continue;
    if (!m.problem.empty()) {
      in.skipped.push_back({m.path, m.cause, m.problem});
      continue;
    }
    const auto [at, added] = page_of.emplace(m.real, in.pages.size());
    if (added) {
      in.pages.emplace_back();
      in.pages.back().file = i;
      std::tie(in.pages.back().own, in.pages.back().section) = real_page(m);
    } else {
      ++in.aliases;
    }
    source_page& p = in.pages[at->second];
    // The source's own file, where it is among them, is the one rendered.
    std::size_t link = i;
    if (!added && m.name == p.own && m.section == p.section) std::swap(p.file, link);
    if (link != p.file) std::string().swap(in.files[link].source);  // its memory too
    const std::string& name = in.files[link].name;
    if (name != p.own && std::find(p.links.begin(), p.links.end(), name) == p.links.end()) {
      p.links.push_back(name);
      p.link_sections.push_back(in.files[link].section);
    }
  }
}

// Whether a page is a command's, whose options get entries of their own.
bool command_section(const std::string& section) {
  return section.starts_with('1') || section.starts_with('8');
}

void render_alone(import_state& in, source_page& p, const code_page_converter& to_cp437,
                  int deadline_ms) {
  man_file& m = in.files[p.file];
  if (!usable(to_cp437))
    p.why = "no converter to code page 437";
  else
    p.ok = render_man_page(m.source, m.root, to_cp437, deadline_ms, p.page, p.why);
}

// Renders the pages of one run, or each alone where the run does not split
// into one part a page or where its last page, the one most open to what
// the others left behind, differs from its own run.
void render_run(import_state& in, const std::vector<std::size_t>& run,
                const code_page_converter& to_cp437, int deadline_ms) {
  std::vector<std::string_view> sources;
  for (const std::size_t k : run)
    sources.push_back(in.files[in.pages[k].file].source);
  std::vector<help_page> shared;
  bool same = run.size() > 1 && usable(to_cp437) &&
              render_man_pages(sources, in.files[in.pages[run[0]].file].root, to_cp437, deadline_ms,
                               shared);
  if (same) {
    source_page& last = in.pages[run.back()];
    render_alone(in, last, to_cp437, deadline_ms);
    same =
        last.ok && last.page.header == shared.back().header && last.page.body == shared.back().body;
  }
  for (std::size_t i = 0; i < run.size(); ++i) {
    source_page& p = in.pages[run[i]];
    if (same) {
      p.ok = true;
      p.page = std::move(shared[i]);
    } else {
      render_alone(in, p, to_cp437, deadline_ms);
    }
    if (p.ok && command_section(p.section)) p.options = option_paragraphs(p.page.body);
    std::string().swap(in.files[p.file].source);
  }
}

// The pages to render, as runs of groff: those that may share a run with
// others of the same tree and arguments, up to pages_a_run at a time (a
// page that would change those after it ending a run), and each other page
// alone. The shared runs come first, the short ones after,
// to fill the cores at the end.
std::vector<std::vector<std::size_t>> shared_runs(const import_state& in,
                                                  const std::vector<std::size_t>& wanted,
                                                  unsigned workers) {
  const auto pages_a_run = static_cast<std::size_t>(deadline_setting(
      "NEBHELP_MAN_PAGES_A_RUN", static_cast<int>(std::max<std::size_t>(
                                     1, std::min<std::size_t>(in.options->pages_a_run, 4096)))));
  std::vector<std::string> keys(wanted.size());
  std::vector<run_share> shares(wanted.size());
  parallel_for(
      wanted.size(), workers, in.options->jobs,
      [&](std::size_t k, unsigned) {
        const man_file& m = in.files[in.pages[wanted[k]].file];
        keys[k] = shared_run_key(m.source, m.root, shares[k]);
      },
      nullptr);
  std::map<std::string, std::vector<std::size_t>> by_key;
  std::vector<std::vector<std::size_t>> runs, alone;
  for (std::size_t k = 0; k < wanted.size(); ++k) {
    if (keys[k].empty() || pages_a_run == 1) {
      alone.push_back({wanted[k]});
      continue;
    }
    std::vector<std::size_t>& run = by_key[keys[k]];
    run.push_back(wanted[k]);
    if (run.size() == pages_a_run || shares[k] == run_share::last)
      runs.push_back(std::move(run)), run.clear();
  }
  for (auto& [key, run] : by_key)
    if (!run.empty()) runs.push_back(std::move(run));
  runs.insert(runs.end(), alone.begin(), alone.end());
  return runs;
}

void render_pages(import_state& in, unsigned workers,
                  const std::function<void(std::size_t, std::size_t)>& progress) {
  // A page none of whose names a topic can hold would never be shown.
  std::vector<std::size_t> wanted;
  for (std::size_t k = 0; k < in.pages.size(); ++k) {
    source_page& p = in.pages[k];
    auto too_long = [](const std::string& n) { return !name_can_match(n); };
    if (too_long(p.own) && std::all_of(p.links.begin(), p.links.end(), too_long) &&
        names_surely_too_long(in.files[p.file].source)) {
      p.unnamed = true;
      std::string().swap(in.files[p.file].source);
    } else {
      wanted.push_back(k);
    }
  }
  // A slow machine may need more time, and a test less.
  const int deadline_ms = deadline_setting("NEBHELP_MAN_PAGE_MS", page_deadline_ms);
  std::vector<code_page_converter> converters(workers);
  for (code_page_converter& c : converters)
    c = open_code_page_converter("UTF-8");
  const std::vector<std::vector<std::size_t>> runs = shared_runs(in, wanted, workers);
  std::atomic<std::size_t> rendered{0};
  parallel_for(
      runs.size(), workers, in.options->jobs,
      [&](std::size_t r, unsigned worker) {
        render_run(in, runs[r], converters[worker], deadline_ms);
        rendered += runs[r].size();
      },
      progress ? std::function<void(std::size_t)>(
                     [&](std::size_t) { progress(rendered, wanted.size()); })
               : nullptr);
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

void add_name(std::vector<std::string>& names, const std::string& name) {
  if (std::none_of(names.begin(), names.end(),
                   [&](const std::string& n) { return same_name(n, name); }))
    names.push_back(name);
}

// "tool sub" for a page's file "tool-sub" whose "tool" is a page too, as the
// command is typed; empty for any other file.
std::string typed_name(const import_state& in, const std::string& file) {
  const std::size_t dash = file.find('-');
  if (dash == 0 || dash == std::string::npos || dash + 1 == file.size() ||
      !std::isalpha(static_cast<unsigned char>(file[dash + 1])) ||
      !in.listed.contains(file.substr(0, dash)))
    return std::string();
  std::string out = file;
  out[dash] = ' ';
  return out;
}

// The entry of an option paragraph of a page, named by each of the page's
// names and the option; none where no such name can be matched. Its title
// names the option as COMMAND types it.
std::optional<man_entry> option_entry(const recorded_entry& about, const std::string& command,
                                      const option_paragraph& o) {
  man_entry option;
  option.about.page = about.page;
  option.about.option = true;
  const std::vector<std::string> named = named_forms(o);
  for (const std::string& name : about.names)
    for (const std::string& form : named)
      if (const std::string option_named = option_name(name, form); name_can_match(option_named))
        add_name(option.about.names, option_named);
  if (option.about.names.empty()) return std::nullopt;
  std::string forms;
  for (const std::string& form : o.forms)
    forms += (forms.empty() ? "" : ", ") + form;
  option.text = "#" +
                fitted_title(option_name(command, forms) + ": an option of " + about.page, "") +
                "\n" + o.text;
  return option;
}

// The entries of a page rendered: its own, named by its NAME line, by "tool
// sub" for a page "tool-sub" whose "tool" is a page too, as the command is
// typed, and by the links that lead to it (awk to mawk); then one for each
// option paragraph, named by each of those names and the option.
man_group page_group(const import_state& in, source_page& p) {
  man_group g;
  g.file = in.files[p.file].path;
  man_entry page;
  recorded_entry& about = page.about;
  about.page = page_id(p.own, p.section);
  about.names = name_line_names(p.page.header.substr(1));
  about.listed = about.names.size();
  about.own_name = std::any_of(about.names.begin(), about.names.end(), [&](const std::string& n) {
    return n == p.own || std::find(p.links.begin(), p.links.end(), n) != p.links.end();
  });
  // Of each name of its files, the typed name; the first is in its options'
  // titles.
  const std::string own_typed = typed_name(in, p.own);
  const std::string command = own_typed.empty() ? p.own : own_typed;
  std::vector<std::string> files = {p.own}, sections = {p.section};
  files.insert(files.end(), p.links.begin(), p.links.end());
  sections.insert(sections.end(), p.link_sections.begin(), p.link_sections.end());
  for (const std::string& file : files) {
    if (const std::string t = typed_name(in, file); !t.empty()) add_name(about.names, t);
    add_name(about.names, file);
  }
  // Which names are those of its files, as man finds them, in which section.
  about.root = in.files[p.file].root;
  for (const std::string& name : about.names) {
    std::string section;
    for (std::size_t f = 0; f < files.size() && section.empty(); ++f)
      if (same_name(name, files[f]) || same_name(name, typed_name(in, files[f])))
        section = sections[f];
    about.file_sections.push_back(std::move(section));
  }
  page.text = "#" + fitted_title(p.page.header.substr(1), p.own) + "\n" + p.page.body;
  for (const option_paragraph& o : p.options)
    if (std::optional<man_entry> option = option_entry(about, command, o))
      g.entries.push_back(std::move(*option));
  g.entries.insert(g.entries.begin(), std::move(page));
  return g;
}

void group_pages(import_state& in) {
  for (source_page& p : in.pages) {
    if (p.ok) {
      in.groups.push_back(page_group(in, p));
    } else if (p.unnamed) {
      in.skipped.push_back(
          {in.files[p.file].path, no_short_name, "none of its names has 36 characters or fewer"});
    } else {
      in.skipped.push_back({in.files[p.file].path, "could not be rendered", p.why});
    }
    p.page = {};
    p.options.clear();
  }
}

// A file of the set, in its directory.
std::string in_set(const man_import_options& options, const char* file) {
  return options.directory.empty() ? file : options.directory + "/" + file;
}

// Where each entry of a help text begins.
std::vector<std::size_t> entry_starts(std::string_view text) {
  std::vector<std::size_t> starts;
  for (std::size_t at = 0; at < text.size();) {
    starts.push_back(at);
    at = text.find("\n#", at);
    at = at == std::string_view::npos ? text.size() : at + 1;
  }
  return starts;
}

// Adds the entries of the help set in the current directory that a merge
// keeps: those of every page not imported again, as its record tells them.
// False, with why, when the set cannot be read or has no record to go by.
bool add_kept_groups(import_state& in, diagnostics& problems) {
  struct stat st;
  const std::string text_path = in_set(*in.options, text_file_name);
  const std::string record_path = in_set(*in.options, man_record_name);
  if (::stat(text_path.c_str(), &st) != 0 && errno == ENOENT) return true;  // the pages make it
  const auto text = read_whole_file(text_path, text_limit, problems);
  if (!text) return false;
  diagnostics unread;
  const auto record = read_whole_file(record_path, text_limit, unread);
  const std::vector<std::size_t> starts = entry_starts(*text);
  std::vector<recorded_entry> entries;
  std::string why;
  if (!record)
    why = ::stat(record_path.c_str(), &st) != 0 && errno == ENOENT ? "is missing"
                                                                   : unread.back().message;
  if (record && !parse_man_record(*record, *text, starts.size(), entries, why))
    why = "does not go with it: it " + why;
  if (!why.empty()) {
    problems.push_back({"", 0,
                        std::string("cannot add pages to the help set here: its record ") +
                            man_record_name + " " + why +
                            "; import all of it again (nebhelp-man), which replaces it",
                        false});
    return false;
  }
  std::set<std::string> again;
  for (const man_group& g : in.groups)
    again.insert(g.entries[0].about.page);
  const std::size_t imported = in.groups.size();
  for (std::size_t e = 0; e < entries.size(); ++e) {
    if (again.contains(entries[e].page)) continue;
    const std::size_t end = e + 1 < starts.size() ? starts[e + 1] : text->size();
    man_entry entry{std::move(entries[e]), text->substr(starts[e], end - starts[e])};
    const bool with_last = entry.about.option && in.groups.size() > imported &&
                           in.groups.back().entries[0].about.page == entry.about.page;
    if (!with_last) in.groups.push_back({{}, entry.about.page, true});
    in.groups.back().entries.push_back(std::move(entry));
  }
  return true;
}

// The order of the entries, which the next match (Tab) and listings follow;
// which page a name leads to is the claims' to decide. Pages whose NAME
// line lacks their own name, overviews (bstring(3) names memcpy), go last;
// then the sections in the order they were asked for, and among those one
// option takes, the order man looks through them; within a section, a page
// on few functions comes before a survey of many; then by name. A page's
// options follow it.
void order_groups(import_state& in) {
  const man_import_options& o = *in.options;
  auto key = [&](const man_group& g) {
    const recorded_entry& e = g.entries[0].about;
    return std::make_tuple(!e.own_name,
                           section_rank(split_page(e.page).second, o.sections, o.left_out),
                           e.listed, std::string_view(e.page));
  };
  std::stable_sort(in.groups.begin(), in.groups.end(),
                   [&](const man_group& a, const man_group& b) { return key(a) < key(b); });
}

// How man orders the pages that claim one name, first the one that man -w
// NAME gives: a page whose file (itself or a link) has the name before one
// that only lists it on its NAME line, whatever their sections; then the
// section, in the order asked for and then man's; the section's own
// spelling ("1" before "1ssl"); the man tree by its path; the page.
using claim_rank =
    std::tuple<bool, std::pair<std::size_t, int>, std::string, std::string_view, std::string_view>;

claim_rank rank_of_claim(const recorded_entry& page, std::size_t name,
                         const man_import_options& o) {
  const bool file = name < page.file_sections.size() && !page.file_sections[name].empty();
  std::string section = file ? page.file_sections[name] : split_page(page.page).second;
  auto rank = section_rank(section, o.sections, o.left_out);
  return {!file, rank, std::move(section), page.root, page.page};
}

// The group whose page each name goes to, as man -w gives it. Names that
// differ only in case are names apart, as they are to man: HEAD(1p) is not
// head(1), nor grep -V grep -v; the lookup by whole words takes the topic's
// own case.
std::map<std::string, std::size_t> claimed_names(const import_state& in) {
  std::map<std::string, std::pair<claim_rank, std::size_t>> best;
  for (std::size_t g = 0; g < in.groups.size(); ++g) {
    const recorded_entry& page = in.groups[g].entries[0].about;
    for (std::size_t n = 0; n < page.names.size(); ++n) {
      if (!name_can_match(page.names[n])) continue;
      const claim_rank rank = rank_of_claim(page, n, *in.options);
      const auto [at, added] = best.try_emplace(page.names[n], rank, g);
      if (!added && rank < at->second.first) at->second = {rank, g};
    }
  }
  std::map<std::string, std::size_t> out;
  for (const auto& [key, claim] : best)
    out.emplace(key, claim.second);
  return out;
}

// The command that an option's name such as "git commit -m" is named by.
std::string_view command_of(std::string_view option) {
  return option.substr(0, std::min(option.rfind(' '), option.size()));
}

// The help text, its entries' names and their record, without the pages
// none of whose names can be looked up, which could never be shown. Each
// name of a page goes to the page that man gives for it, and an option's
// name to the option of the page that its command's name goes to; an
// option whose names all go elsewhere is left out without a word.
std::string assemble_text(import_state& in, man_import_report& report,
                          std::vector<std::vector<std::string>>& entry_names,
                          std::vector<recorded_entry>& record) {
  const std::map<std::string, std::size_t> owner = claimed_names(in);
  std::vector<std::string> pages;  // of each group, which the loop moves into the record
  for (const man_group& group : in.groups)
    pages.push_back(group.entries[0].about.page);
  std::set<std::string> taken;
  std::string text;
  for (std::size_t g = 0; g < in.groups.size(); ++g) {
    man_group& group = in.groups[g];
    for (std::size_t e = 0; e < group.entries.size(); ++e) {
      recorded_entry& about = group.entries[e].about;
      const char* cause = no_short_name;
      std::string why = "none of its names has 36 characters or fewer";
      std::vector<std::string> usable, names, file_sections;
      for (std::size_t n = 0; n < about.names.size(); ++n) {
        const std::string& name = about.names[n];
        if (!name_can_match(name)) continue;
        names.push_back(name);
        if (n < about.file_sections.size()) file_sections.push_back(about.file_sections[n]);
        const auto page_owner = owner.find(name);
        const auto command_owner = e == 0 ? page_owner : owner.find(std::string(command_of(name)));
        const std::size_t by = page_owner != owner.end()      ? page_owner->second
                               : command_owner != owner.end() ? command_owner->second
                                                              : g;
        if ((e == 0 || page_owner == owner.end()) && by == g && taken.insert(name).second) {
          usable.push_back(name);
        } else if (usable.empty() && by != g) {
          cause = "have all their names taken by other pages";
          why = "its names go to other pages, such as " + pages[by];
        }
      }
      if (usable.empty()) {
        if (e > 0) continue;
        in.skipped.push_back({group.file, cause, why});
        break;
      }
      text += group.entries[e].text;
      entry_names.push_back(std::move(usable));
      about.names = std::move(names);
      about.file_sections = std::move(file_sections);
      record.push_back(std::move(about));
      if (!group.kept) ++(e == 0 ? report.imported : report.options);
      if (group.kept && e == 0) ++report.kept;
    }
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

bool valid_section(const std::string& section) {
  return !section.empty() && section.size() <= 12 &&
         std::isdigit(static_cast<unsigned char>(section[0])) &&
         std::all_of(section.begin(), section.end(), [](char c) {
           return std::isdigit(static_cast<unsigned char>(c)) || (c >= 'a' && c <= 'z');
         });
}

bool valid_page_name(const std::string& page) {
  const auto [name, section] = split_page(page);
  if (name.size() < page.size() && (page.back() != ')' || !valid_section(section))) return false;
  return !name.empty() && name[0] != '-' && name.size() <= 200 &&
         std::all_of(name.begin(), name.end(), [](char c) {
           return std::isalnum(static_cast<unsigned char>(c)) ||
                  std::string_view("_.:+@-").find(c) != std::string_view::npos;
         });
}

unsigned worker_count(unsigned requested, std::size_t pages, unsigned cores) {
  const std::size_t wanted = requested ? std::min(requested, cores) : cores;
  return static_cast<unsigned>(std::max<std::size_t>(1, std::min(wanted, pages)));
}

unsigned job_count(unsigned requested) {
  return worker_count(requested, usable_cores(), usable_cores());
}

bool import_man_pages(const man_import_options& options, man_import_report& report,
                      diagnostics& problems) {
  std::signal(SIGPIPE, SIG_IGN);
  clean_up_on_signals();
  bool all_found = true;
  import_state in;
  in.options = &options;
  in.files = collect_files(options, in, report, problems, all_found);
  if (options.merge && report.found.empty()) return true;  // none of them is this set's
  const unsigned workers = worker_count(options.workers, in.files.size(), usable_cores());
  fold_links(in, workers);
  render_pages(in, workers, options.progress);
  group_pages(in);
  if (options.merge && !add_kept_groups(in, problems)) return false;
  order_groups(in);
  std::vector<std::vector<std::string>> entry_names;
  std::vector<recorded_entry> record;
  const std::string text = assemble_text(in, report, entry_names, record);
  report_skips(in, report);
  report.aliases = in.aliases;
  report.pair_written = write_imported_pair(text, entry_names, "no page to import", report.written,
                                            problems, options.directory);
  if (!report.pair_written) return false;
  if (options.record &&
      !replace_file(in_set(options, man_record_name), format_man_record(record, text), problems)) {
    problems.back().message += "; pages cannot be added to this set until it is imported whole";
    return false;
  }
  return all_found || options.merge;
}

}  // namespace nebhelp
