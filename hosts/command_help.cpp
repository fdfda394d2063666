#include "hosts/command_help.h"

#include <algorithm>

#include "lookup/index.h"
#include "services/text_file.h"

namespace nebhelp {
namespace {

// "COMMAND SUB" made whole from a beginning of SUB: the name itself where a
// set holds it, else the first in name order of the two-word names that it
// begins, in its own case (another set's "IP Addresses" is no subcommand);
// "" where none does.
std::string whole_subcommand(const std::string& begun, const std::vector<help_set>& sets) {
  const line_start first_letters = topic_start(begun.c_str());
  std::string best;
  bool exact = false;
  visit_indexes(sets, [&](std::size_t, text_file* index) {
    index_read record;
    while (!exact && index && read_record(index, record, &first_letters)) {
      const std::string_view name = listed_name(record.name, record.length);
      if (record.entry_position <= 0 || !name.starts_with(begun)) continue;
      if (name.size() == begun.size()) exact = true;
      // One more word, and no option: "ip address", not "ip address show".
      const bool one_word = name.find(' ', begun.size()) == std::string_view::npos;
      if (one_word && (best.empty() || name < best)) best = name;
    }
    return !exact;
  });
  return exact ? begun : best;
}

}  // namespace

std::string topic_in_sets(const shell_topic& topic, const std::vector<help_set>& sets,
                          match_rule rule) {
  const std::string& text = topic.text;
  const std::size_t first = text.find(' ');
  if (first != std::string::npos && abbreviates_subcommands(text.substr(0, first)) &&
      first + 1 < text.size() && text[first + 1] != '-') {
    const std::size_t second = std::min(text.find(' ', first + 1), text.size());
    const std::string whole = whole_subcommand(text.substr(0, second), sets);
    if (!whole.empty()) return whole + text.substr(second);
  }
  // The capture reads blanks after the line, so a builtin's name, which ends
  // in one, is found too.
  if (!topic.wrapper.empty() && !find_in_sets(sets, (text + " ").c_str(), rule).found)
    return topic.wrapper;
  return text;
}

std::string prompt_topic(std::string_view line, int cursor, const prompt_lookup& lookup) {
  const std::vector<help_set> here{{".", "."}};
  return topic_in_sets(shell_command_at(line, cursor), lookup.sets.empty() ? here : lookup.sets,
                       lookup.rule);
}

}  // namespace nebhelp
