// A shell line's topic in the help sets: subcommands from their beginnings
// where the command takes those, and a wrapper's page for a command with none.
#include "hosts/command_help.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "test_support.h"

namespace nebhelp {
namespace {

using testing::scratch_dir;
using testing::write_file;

// An index of the names, each its own entry.
void make_index(const std::string& dir, const std::vector<std::string>& names) {
  std::filesystem::create_directories(dir);
  std::string index;
  for (std::size_t i = 0; i < names.size(); ++i)
    index += names[i] + "\n" + std::to_string(10 * i) + "\n";
  write_file(dir + "/NEBHELP.IDX", index);
}

TEST(command_help, makes_subcommands_whole_and_falls_back_to_the_wrapper) {
  scratch_dir dir;
  make_index("commands", {"ip addrlabel", "ip neighbour", "ip address", "ip route", "ip rule",
                          "ip l2tp", "ip link", "ip netns", "ip tunnel", "ip token", "bridge fdb",
                          "bridge fb", "git commit", "sudo", "make", "ip", "git"});
  make_index("builtins", {"cd ", "IP Addresses"});
  const std::vector<help_set> sets{{"commands", "commands"}, {"builtins", "builtins"}};
  struct {
    const char* name;
    shell_topic topic;
    const char* result;
  } cases[] = {
      {"the one subcommand that the word begins", {"ip neigh", ""}, "ip neighbour"},
      {"of several, the first in the command's order", {"ip l", ""}, "ip link"},
      {"address before addrlabel", {"ip a", ""}, "ip address"},
      {"a listed word for a longer name", {"ip n", ""}, "ip neighbour"},
      {"the command's order over name order", {"ip t", ""}, "ip tunnel"},
      {"no order of its own: name order", {"bridge f", ""}, "bridge fb"},
      {"the words after it kept", {"ip r show dev x", ""}, "ip route show dev x"},
      {"a whole name as it is", {"ip rule", ""}, "ip rule"},
      {"no name begun: as it is", {"ip x", ""}, "ip x"},
      {"not for a command that takes no beginnings", {"git comm", ""}, "git comm"},
      {"an option after the command as it is", {"ip -br", ""}, "ip -br"},
      {"the wrapped command where it has an entry", {"make", "sudo"}, "make"},
      {"a builtin counts as an entry", {"cd", "sudo"}, "cd"},
      {"else the wrapper", {"x -a", "sudo"}, "sudo"},
      {"no wrapper: the miss as it is", {"x", ""}, "x"},
  };
  for (const auto& c : cases)
    EXPECT_EQ(topic_in_sets(c.topic, sets, match_rule::whole_words), c.result) << c.name;
}

}  // namespace
}  // namespace nebhelp
