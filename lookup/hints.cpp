#include "lookup/hints.h"

#include <algorithm>
#include <cerrno>
#include <cstring>

#include "lookup/hint_names.h"
#include "lookup/index.h"
#include "lookup/spelling.h"
#include "services/console.h"
#include "services/cp437.h"

namespace nebhelp {
namespace {

// What the names of commands and functions are made of: letters, digits and
// "_-.+:@".
bool name_character(unsigned char c) {
  return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') ||
         std::strchr("_-.+:@", c);
}

// Edits allowed, by the word's length: a typo in a short word, more in a long one.
int edits_allowed(std::size_t length) {
  return length <= 3 ? 1 : length <= 7 ? 2 : 3;
}

// Half edits: a name that the word begins (the word cut short) ranks between
// one edit and two. 99 for a name too far. The word is folded.
int score(const std::string& word, std::string_view name) {
  const int bound = edits_allowed(word.size());
  const bool begun = name.size() > word.size() && folded(name.substr(0, word.size())) == word;
  // Each character of difference in length costs at least one edit, so a gap wider than bound
  // rules the name out before it is folded. Adding bound on either side avoids a subtraction of
  // unsigned sizes, which could wrap.
  const bool near = name.size() + bound >= word.size() && name.size() <= word.size() + bound;
  const int edits = near ? spelling_distance(word, folded(name), bound) : bound + 1;
  // For "print" (bound 2), "printf" is one edit away and scores 2, "printenv" is too long for the
  // edit count but scores 3 for its beginning, and "spring", two edits away, scores 4.
  return std::min(edits <= bound ? 2 * edits : 99, begun ? 3 : 99);
}

// An index's name, or a directory's, as the screen may show it: bytes below
// 0x20 act on the console, so they show as "?".
std::string controls_hidden(std::string text) {
  for (char& c : text)
    if (static_cast<unsigned char>(c) < 0x20) c = '?';
  return text;
}

// Both errors mean that the path leads to no such file. Such a set is passed over quietly while
// another has an index; other errors are named to the user.
bool no_set_there(int error) {
  return error == ENOENT || error == ENOTDIR;
}

}  // namespace

std::string_view topic_word(std::string_view topic_text) {
  std::size_t n = 0;
  while (n < topic_text.size() && name_character(static_cast<unsigned char>(topic_text[n])))
    ++n;
  return topic_text.substr(0, n);
}

miss_report look_around(const std::vector<help_set>& sets, const char* topic_text,
                        const std::string& cache_dir) {
  miss_report report;
  const std::string word = folded(topic_word(topic_text));
  const hint_filter filter{word, edits_allowed(word.size()), letter_classes(word)};
  // The nearest so far, best first, each folded name once. A name's score
  // depends only on its folded spelling, so a later name like one kept (or
  // one pushed out) ranks no better, and only the best nine need be kept.
  struct candidate {
    int score;
    std::string key;
    hint found;
  };
  std::vector<candidate> best;
  visit_indexes(sets, [&](std::size_t set, text_file* index) {
    report.errors.push_back(index ? 0 : errno);
    if (word.empty() || !index) return true;
    visit_hint_names(index, sets[set].directory, cache_dir, filter, [&](const hint_name& n) {
      const int s = score(word, n.name);
      if (s >= 99 || (best.size() == hint_limit && s >= best.back().score)) return;
      std::string key = folded(n.name);
      for (const candidate& c : best)
        if (c.key == key) return;
      auto at = std::upper_bound(best.begin(), best.end(), s,
                                 [](int score, const candidate& c) { return score < c.score; });
      best.insert(at, {s, std::move(key), {std::string(n.name), {set, n.entry_position}}});
      if (best.size() > hint_limit) best.pop_back();
    });
    return true;
  });
  for (candidate& c : best)
    report.nearest.push_back(std::move(c.found));
  return report;
}

std::string screen_text(std::string_view utf8) {
  std::string out;
  // The loop has no step of its own: next_utf8 moves i on. Controls are hidden after the
  // conversion, so that a code below 0x20 that comes out of it is caught too.
  for (std::size_t i = 0; i < utf8.size();)
    out += static_cast<char>(cp437_code(next_utf8(utf8, i)));
  return controls_hidden(std::move(out));
}

std::string unreadable(const help_set& set, const char* file, int error) {
  const std::string dir = set.directory == "." ? "" : set.directory + "/";
  const std::string why = error == EINVAL ? "not a regular file" : std::strerror(error);
  return screen_text(dir + file + " cannot be read: " + why);
}

void write_miss_report(const miss_report& report, const std::vector<help_set>& sets,
                       const char* topic_text) {
  auto place = [&](std::size_t set) {
    const std::string& dir = sets[set].directory;
    return screen_text(dir == "." ? ". (the current directory)" : dir);
  };
  write_text("\n\r\n\r");
  // The blanks that the rest of the row gives the topic are left out.
  const std::string_view read(topic_text);
  const std::string shown_topic(read.substr(0, read.find_last_not_of(' ') + 1));
  if (!shown_topic.empty())
    write_text("Topic: \"%s\"\n\r", shown_topic.c_str());
  else
    // A program that shows no cursor on its words (htop, top) leaves only these.
    write_text(
        "No word under the cursor.\n\r"
        "In tmux or GNU screen, copy mode's cursor can pick one: press the key there.\n\r");
  bool searched = false, any_index = false;
  for (std::size_t set = 0; set < report.errors.size(); ++set) {
    const int error = report.errors[set];
    any_index |= !no_set_there(error);
    if (error == 0) {
      write_text(searched ? "          %s\n\r" : "Searched: %s\n\r", place(set).c_str());
      searched = true;
    } else if (!no_set_there(error)) {
      write_text("%s\n\r", unreadable(sets[set], index_file_name, error).c_str());
    }
  }
  if (!any_index) {
    for (std::size_t set = 0; set < sets.size(); ++set)
      write_text(set ? "                %s\n\r" : "No help set in: %s\n\r", place(set).c_str());
    write_text("Make help sets from the man pages with: nebhelp-man\n\r");
  }
  if (report.nearest.empty()) return;
  write_text("Nearest names:\n\r");
  for (std::size_t i = 0; i < report.nearest.size(); ++i) {
    set_foreground(14);
    write_text("  %s ", std::to_string(i + 1).c_str());
    set_foreground(11);
    write_text("%s\n\r", controls_hidden(report.nearest[i].name).c_str());
  }
  const std::size_t n = report.nearest.size();
  const std::string keys = n == 1 ? "1" : "1 to " + std::to_string(n);
  write_text("Press %s for that entry.", keys.c_str());
}

}  // namespace nebhelp
