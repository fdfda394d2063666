// A node as an entry: its title with the manual's name and what describes
// it, its text without marks or control bytes, in code page 437, and no more
// lines than the limit.
#include "info/info_entry.h"

#include "authoring/entry_lines.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <clocale>

#include "system/clock.h"

namespace nebhelp {
namespace {

struct converter {
  code_page_converter cp;
  explicit converter(const char* from) {
    EXPECT_TRUE(std::setlocale(LC_CTYPE, "C.UTF-8"));
    cp = open_code_page_converter(from);
  }
};

TEST(entry_of_node, titles_a_node_with_its_manual) {
  const converter utf8("UTF-8");
  struct row {
    std::string name, description, text, title;
  };
  const row rows[] = {
      {"sort invocation", "Sort text files.", "\n7.1 'sort': Sort text files\n====\n",
       "(coreutils)sort invocation - Sort text files."},
      // No menu describes it: its heading does, where it says more than its name.
      {"Invoking xargs", "", "\n8.4 Invoking \xE2\x80\x98xargs\xE2\x80\x99\n===\n\nText.\n",
       "(coreutils)Invoking xargs"},
      {"Numbers", "", "\n2.1 Numbers\n-------\n", "(coreutils)Numbers"},
      {"Top", "", "\nGNU Coreutils\n*************\n", "(coreutils)Top - GNU Coreutils"},
      {"Top", "", "\nNo underline here\nBut text.\n", "(coreutils)Top"},
      {"Long", std::string(90, 'd'), "", "(coreutils)Long - " + std::string(50, 'd') + "..."},
      // Control bytes in a node's name or heading stay out of the title, and
      // a heading that begins with a blank is no section number.
      {"A\x01\x1b[1mB", "", "\n An\ttab\x07\n=====\n", "(coreutils)A[1mB - An tab"},
  };
  info_manual manual;
  manual.name = "coreutils";
  for (const row& r : rows) {
    const node_entry e =
        entry_of_node(manual, {r.name, r.text, r.description, 0, false}, utf8.cp, 10'000);
    EXPECT_EQ(e.title, r.title);
    EXPECT_LE(e.title.size(), longest_title);
  }
}

TEST(entry_of_node, keeps_text_and_drops_what_is_not) {
  const converter latin1("ISO-8859-1");
  info_manual manual;
  manual.name = "latin";
  using namespace std::string_literals;  // the marks hold zero bytes
  const info_node node{"Caf\xE9, bar",
                       "\nCaf\xE9 \x1b[31mred\x1b[0m text\x07 and a bell.\n"
                       "A tab\there, a carriage return\r, a form feed\x0c.\n"
                       "\0\b[image src=\"caf.png\" alt=\"a cup\"\0\b]\n"
                       "#not a header\n\0\b[index\0\b]\n* Menu:\n* \x7f"
                       "a, b\x7f::\n"s,
                       "", 0, false};
  const node_entry e = entry_of_node(manual, node, latin1.cp, 10'000);
  EXPECT_EQ(e.title, "(latin)Caf\x82, bar");
  EXPECT_EQ(e.body,
            "Caf\x82 [31mred[0m text and a bell.\n"
            "A tab   here, a carriage return, a form feed.\n"
            "\n"
            " #not a header\n"
            "\n"  // where the index's mark was
            "* Menu:\n"
            "* a, b::\n");
  EXPECT_EQ(e.dropped, 5u);
}

TEST(entry_of_node, keeps_no_more_lines_than_the_limit) {
  const converter utf8("UTF-8");
  info_manual manual;
  manual.name = "big";
  std::string text;
  for (int i = 1; i <= 10'050; ++i)
    text += "line " + std::to_string(i) + "\n";
  struct row {
    std::size_t limit, lines_left;
    std::string last;
  };
  const std::string long_name(100, 'n');
  const row rows[] = {{10'000, 50, "[50 lines more in the manual: info '(big)Long node']"},
                      {10'050, 0, "line 10050"},
                      {10'049, 1, "[1 line more in the manual: info '(big)Long node']"},
                      // However long the node's name, the last line is one row.
                      {10'000, 50, "[50 lines more in the manual: info..."}};
  for (const row& r : rows) {
    const std::string name = r.last.ends_with("...") ? long_name : "Long node";
    const node_entry e = entry_of_node(manual, {name, text, "", 0, false}, utf8.cp, r.limit);
    EXPECT_EQ(e.lines_left, r.lines_left);
    const std::size_t lines =
        static_cast<std::size_t>(std::count(e.body.begin(), e.body.end(), '\n'));
    EXPECT_EQ(lines, r.limit + (r.lines_left ? 1 : 0));
    const std::string last = e.body.substr(e.body.rfind('\n', e.body.size() - 2) + 1);
    EXPECT_EQ(last, r.last + "\n");
  }
}

TEST(entry_of_node, stops_inside_a_node_once_its_deadline_passes) {
  // A node of one line as long as a manual may be was fitted to its end,
  // however late: the deadline was looked at only between nodes.
  const converter utf8("UTF-8");
  info_manual manual;
  manual.name = "long";
  const info_node node{"Top", std::string(4 << 20, 'x'), "", 0, false};
  struct row {
    long long deadline_ms;
    bool late;
  };
  const row rows[] = {{no_deadline, false}, {monotonic_ms() - 1, true}};
  for (const row& r : rows) {
    const node_entry e = entry_of_node(manual, node, utf8.cp, 10'000, r.deadline_ms);
    EXPECT_EQ(e.late, r.late);
    const auto lines = static_cast<std::size_t>(std::count(e.body.begin(), e.body.end(), '\n'));
    EXPECT_EQ(lines < 10'000, r.late) << lines;
  }
}

}  // namespace
}  // namespace nebhelp
