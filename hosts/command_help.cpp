#include "hosts/command_help.h"

#include <algorithm>

#include "lookup/index.h"
#include "services/text_file.h"

namespace nebhelp {
namespace {

// Where a command resolves a beginning that several of its subcommands share
// by an order of its own, that order (as its page's synopsis lists them):
// `ip l` runs `ip link`, not `ip l2tp`. A listed word also stands for the
// longer names it begins ("neigh" for "neighbour").
struct subcommand_order {
  std::string_view command;
  std::vector<std::string_view> subcommands;
};
const std::vector<subcommand_order>& subcommand_orders() {
  static const std::vector<subcommand_order> orders{
      {"ip",
       {"link",   "address",     "addrlabel", "route",  "rule",  "neigh",   "ntable", "ntbl",
        "tunnel", "tuntap",      "maddress",  "mroute", "mrule", "monitor", "xfrm",   "netns",
        "l2tp",   "tcp_metrics", "token",     "macsec", "vrf",   "mptcp",   "ioam",   "stats"}},
  };
  return orders;
}

// The place of subcommand `sub` in `command`'s own order; the unlisted after
// every listed one.
std::size_t rank_of(std::string_view command, std::string_view sub) {
  for (const subcommand_order& order : subcommand_orders()) {
    if (order.command != command) continue;
    for (std::size_t i = 0; i < order.subcommands.size(); ++i)
      if (sub.starts_with(order.subcommands[i])) return i;
    return order.subcommands.size();
  }
  return 0;
}

// Whether two-word name `a` comes before `b`: by the command's own order,
// then by name.
bool comes_before(std::string_view a, std::string_view b) {
  const std::size_t space = a.find(' ');
  const std::string_view command = a.substr(0, space);
  const std::size_t rank_a = rank_of(command, a.substr(space + 1));
  const std::size_t rank_b = rank_of(command, b.substr(space + 1));
  return rank_a != rank_b ? rank_a < rank_b : a < b;
}

// "COMMAND SUB" made whole from a beginning of SUB: the name itself where a
// set holds it, else the first of the two-word names that it begins, by the
// command's own order where it has one, else by name ("ip address" before
// "ip addrlabel"), in its own case (another set's "IP Addresses" is no
// subcommand); "" where none does.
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
      if (one_word && (best.empty() || comes_before(name, best))) best = name;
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
