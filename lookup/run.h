// The program's whole life: take the topic from the screen, show its help
// entry or "Not found", and give the code of the key that ends it.
#pragma once

#include <string>
#include <vector>

#include "lookup/sets.h"
#include "lookup/topic.h"

namespace nebhelp {

// What a run does beyond the exact program, where the integrations ask.
struct run_options {
  std::vector<help_set> sets;   // the search path; none: the current directory alone
  int next_key = -1;            // at the final wait, this key shows the next match
  bool hints = false;           // a miss says what was read and where, and what is near
  std::string hint_cache = "";  // where the hints keep digests of the sets' names; "": none
  bool qualified = false;       // in code: a name with its qualifiers, longest found first
  match_rule match = match_rule::prefix;  // whole words: a name must end a word of the topic
  bool viewer = false;                    // an entry is shown in the viewer, in the whole window
  int topic_length = topic_limit;         // the longest topic: line_topic_limit for --line
};

// Needs init_console first. Gives the key code, 0-255.
int run_help();
int run_help(const run_options& options);

}  // namespace nebhelp
