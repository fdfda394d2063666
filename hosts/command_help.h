// A shell line's topic as the help sets hold it: a subcommand's unique
// beginning made whole ("ip a" as "ip address"), and the wrapper where the
// command it runs has no entry ("sudo" for `sudo x`).
#pragma once

#include <string>
#include <vector>

#include "lookup/sets.h"
#include "lookup/shell_line.h"

namespace nebhelp {

// The topic to look up for the shell line's topic: where its command takes
// the beginnings of its subcommands, the one name of the sets that the word
// begins ("ip address" for "ip a"; of several, the first in the command's own
// order where it has one, "ip link" for "ip l", else in name order); where a wrapper runs a command
// that no set holds, the wrapper; else the topic as it is.
std::string topic_in_sets(const shell_topic& topic, const std::vector<help_set>& sets,
                          match_rule rule);

// Where a shell's command line is read for its command: the sets the topic
// is found in (none: the current directory's) and the rule they match by.
struct prompt_lookup {
  std::vector<help_set> sets;
  match_rule rule = match_rule::prefix;
};

// The topic of the command at character `cursor` (from 1) of a shell's
// command line, as --line with the prompt's context reads it:
// shell_command_at's, as topic_in_sets finds it; "" where the line holds
// no command near the cursor.
std::string prompt_topic(std::string_view line, int cursor, const prompt_lookup& lookup);

}  // namespace nebhelp
