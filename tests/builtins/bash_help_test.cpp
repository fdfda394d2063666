// bash's help as entries: each name's own topics, in bash's order, and the
// keywords that only come inside a compound command as names of that command.
#include "builtins/bash_help.h"

#include <gtest/gtest.h>

#include <clocale>

namespace nebhelp {
namespace {

std::string topic(const std::string& head, const std::string& description,
                  const std::string& more = "") {
  return "NAME\n    " + head + " - " + description + "\n\nSYNOPSIS\n    " + head + "\n" + more;
}

TEST(bash_entries, takes_each_name_with_its_own_topics) {
  ASSERT_TRUE(std::setlocale(LC_CTYPE, "C.UTF-8"));
  code_page_converter cp = open_code_page_converter("UTF-8");
  // As the script prints it; an older bash gave "read" every topic it begins.
  const std::string output =
      "\x01"
      "bread\n" +
      topic("read", "Read a line.") + topic("readarray", "Read lines into an array.") +
      topic("readonly", "Mark as read-only.") +
      "\x01"
      "bcd\n" +
      topic("cd", "Change the directory.", "    a\ttab, a bell\x07\n") +
      "\x01"
      "kif\n" +
      topic("if", "Execute commands based on conditional.") +
      "\x01"
      "kthen\n\x01"
      "kfi\n\x01"
      "kin\n\x01"
      "kdo\n\x01"
      "kdone\n" +
      "\x01"
      "kfor\n" +
      topic("for", "Execute commands for each member.") + topic("for ((", "Arithmetic for loop.") +
      "\x01"
      "kwhile\n" +
      topic("while", "Execute commands as long as a test succeeds.") +
      "\x01"
      "k[[\n" +
      topic("[[ ... ]]", "Execute conditional command.") +
      "\x01"
      "k]]\n";
  std::size_t dropped = 0;
  const std::vector<shell_entry> entries = bash_entries(output, cp, dropped);
  struct row {
    std::string head, kind;
    std::vector<std::string> names;
    std::string description;
  };
  const row expected[] = {
      {"read", "builtin", {"read"}, "Read a line."},
      {"cd", "builtin", {"cd"}, "Change the directory."},
      {"if", "keyword", {"if", "then", "fi"}, "Execute commands based on conditional."},
      // Of the loops that "do" and "done" close, the first.
      {"for", "keyword", {"for", "in", "do", "done"}, "Execute commands for each member."},
      {"while", "keyword", {"while"}, "Execute commands as long as a test succeeds."},
      {"[[ ... ]]", "keyword", {"[[", "]]"}, "Execute conditional command."},
  };
  ASSERT_EQ(entries.size(), std::size(expected));
  for (std::size_t i = 0; i < entries.size(); ++i) {
    SCOPED_TRACE(expected[i].head);
    EXPECT_EQ(entries[i].head, expected[i].head);
    EXPECT_EQ(entries[i].kind, expected[i].kind);
    EXPECT_EQ(entries[i].names, expected[i].names);
    EXPECT_EQ(entries[i].description, expected[i].description);
  }
  EXPECT_EQ(entries[0].body.find("readarray"), std::string::npos);
  EXPECT_NE(entries[1].body.find("    a   tab, a bell\n"), std::string::npos);
  EXPECT_EQ(dropped, 1u);
  // Both forms of "for" are its entry's.
  EXPECT_NE(entries[3].body.find("Arithmetic for loop."), std::string::npos);
}

}  // namespace
}  // namespace nebhelp
