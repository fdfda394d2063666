// The option paragraphs of a rendered command page: the tags a page's lists
// use, the paragraph that each takes, the lines that only look like a tag,
// and the options that the lookup cannot tell apart.
#include "man/man_options.h"

#include <gtest/gtest.h>

namespace nebhelp {
namespace {

std::string forms_of(const option_paragraph& p) {
  std::string out;
  for (const std::string& f : p.forms)
    out += (out.empty() ? "" : " ") + f;
  return out;
}

TEST(option_paragraphs, take_each_tag_with_its_paragraph) {
  // Lists as groff renders them: tags alone on their line, tags with their
  // arguments, a hanging list of short options, a lone option one blank
  // from its text; and lines that are no tag.
  const std::string body =
      "DESCRIPTION\n"
      "       Running text that says -i  in  a  justified  line\n"
      "       -i  starts a line of running text, and so does\n"
      "       this one.\n"
      "\n"
      "       -e PATTERNS, --regexp=PATTERNS\n"
      "              Use PATTERNS as the patterns.\n"
      "\n"
      "              A second paragraph that mentions\n"
      "              -f FILE, which belongs to -e.\n"
      "\n"
      "       --color[=WHEN], --colour[=WHEN]\n"
      "              Surround the matches.\n"
      "\n"
      "       --help display this help and exit\n"
      "\n"
      "       -NUM   Same as --context=NUM.\n"
      "\n"
      "       -O                     4.3.1\n"
      "\n"
      "       -quit.   Actions that end here.\n"
      "\n"
      "     -4      Forces IPv4 addresses only.\n"
      "\n"
      "     -x, --extract, --get\n"
      "             Extract files.\n"
      "       -      reads standard input\n"
      "\n"
      "AUTHOR\n";
  const auto paragraphs = option_paragraphs(body);
  const struct {
    const char* forms;
    std::string text;
  } expected[] = {
      {"-e --regexp",
       "       -e PATTERNS, --regexp=PATTERNS\n              Use PATTERNS as the patterns.\n\n"
       "              A second paragraph that mentions\n              -f FILE, which belongs to "
       "-e.\n"},
      {"--color --colour",
       "       --color[=WHEN], --colour[=WHEN]\n              Surround the matches.\n"},
      {"--help", "       --help display this help and exit\n"},
      {"-quit", "       -quit.   Actions that end here.\n"},
      {"-4", "     -4      Forces IPv4 addresses only.\n"},
      {"-x --extract --get",
       "     -x, --extract, --get\n             Extract files.\n       -      reads standard "
       "input\n"},
  };
  ASSERT_EQ(paragraphs.size(), std::size(expected));
  for (std::size_t i = 0; i < paragraphs.size(); ++i) {
    SCOPED_TRACE(expected[i].forms);
    EXPECT_EQ(forms_of(paragraphs[i]), expected[i].forms);
    EXPECT_EQ(paragraphs[i].text, expected[i].text);
  }
}

// "ls -R" is not "ls -r": each keeps its own paragraph, which the lookup by
// whole words opens for the topic in its case.
TEST(option_paragraphs, keep_options_that_differ_only_in_case_apart) {
  const std::string body =
      "       -r, --reverse\n"
      "              reverse order while sorting\n"
      "\n"
      "       -R, --recursive\n"
      "              list subdirectories recursively\n"
      "\n"
      "       -c     with -lt: sort by ctime\n"
      "\n"
      "       -C     list entries by columns\n";
  const auto paragraphs = option_paragraphs(body);
  ASSERT_EQ(paragraphs.size(), 4u);
  const std::pair<const char*, const char*> expected[] = {
      {"-r --reverse", "       -r, --reverse\n              reverse order while sorting\n"},
      {"-R --recursive", "       -R, --recursive\n              list subdirectories recursively\n"},
      {"-c", "       -c     with -lt: sort by ctime\n"},
      {"-C", "       -C     list entries by columns\n"},
  };
  for (std::size_t i = 0; i < paragraphs.size(); ++i) {
    EXPECT_EQ(forms_of(paragraphs[i]), expected[i].first);
    EXPECT_EQ(paragraphs[i].text, expected[i].second);
  }
}

// The shapes in which pages write their options beyond "-r, --recursive":
// each gives one paragraph under the forms a topic holds.
TEST(option_paragraphs, read_the_shapes_that_pages_use) {
  const struct {
    const char* shape;
    std::string body;
    std::string forms;  // of each paragraph, "|" between them
    std::string first_text;
  } cases[] = {
      {"the long form on the next line",
       "       -O file\n       --output-document=file\n           Writes to file.\n"
       "       -q\n       --quiet\n           Turns off output.\n",
       "-O --output-document|-q --quiet",
       "       -O file\n       --output-document=file\n           Writes to file.\n"},
      {"a list's bullets, forms parted by /",
       "       ?   --raw-output / -r:\n\n           Writes strings.\n\n"
       "       o   -f filename / --from-file filename:\n\n           Reads the filter.\n"
       "       ?   --slurp/-s:\n\n           Reads all inputs.\n",
       "--raw-output -r|-f --from-file|--slurp -s",
       "       ?   --raw-output / -r:\n\n           Writes strings.\n"},
      {"forms parted by blanks, -# among them",
       "       -# --fast --best\n              Regulate the speed.\n"
       "       -S .suf --suffix .suf\n              Use suffix .suf.\n",
       "-# --fast --best|-S --suffix",
       "       -# --fast --best\n              Regulate the speed.\n"},
      {"a letter and its argument in one, parted by or",
       "       -pnum  or  --strip=num\n              Strip the prefix.\n"
       "       -dDIR\n              Change to DIR.\n"
       "       -mabi=abi\n              Its own argument: the form stays.\n",
       "-p --strip|-d|-mabi", "       -pnum  or  --strip=num\n              Strip the prefix.\n"},
      {"prose, for options that no tag gives",
       "       crontab [ -u user ] { -e | -l }\n\n"
       "       If  the  -u  option  is  given, it specifies the user.\n\n"
       "       The  -e  option  is  used  to edit the current crontab\n"
       "       using the editor.\n\n"
       "       The -x option here is told twice.\n\n"
       "       The -P option to xargs(1) is another program's.\n\n"
       "       -x     Told by its tag.\n\n"
       "       The option -l is not how these begin.\n",
       "-x|-u|-e", "       -x     Told by its tag.\n"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.shape);
    const auto paragraphs = option_paragraphs(c.body);
    std::string forms;
    for (const option_paragraph& p : paragraphs)
      forms += (forms.empty() ? "" : "|") + forms_of(p);
    EXPECT_EQ(forms, c.forms);
    ASSERT_FALSE(paragraphs.empty());
    EXPECT_EQ(paragraphs[0].text, c.first_text);
  }
  const std::vector<std::string> level = {"-#", "-1", "-2", "-3", "-4",    "-5",
                                          "-6", "-7", "-8", "-9", "--fast"};
  EXPECT_EQ(named_forms({{"-#", "--fast"}, ""}), level) << "-# stands for each digit";
}

TEST(option_paragraphs, take_time_in_proportion_to_the_page) {
  // Each pair of options that differ only in case once looked through every
  // paragraph, and each form of a tag through the forms before it: minutes
  // for these, which ctest's timeout stops.
  constexpr std::size_t pairs = 200'000, forms = 400'000;
  std::string twins, tag = "       ";
  for (std::size_t i = 0; i < pairs; ++i)
    for (const char* letter : {"-x", "-X"})
      twins += std::string("       ") + letter + std::to_string(i) + "\n              text\n\n";
  for (std::size_t i = 0; i < forms; ++i)
    tag += (i ? ", -o" : "-o") + std::to_string(i);
  tag += "\n              text\n";
  struct row {
    const char* what;
    std::string body;
    std::size_t paragraphs, forms;
    std::string last;  // form of the last paragraph
  };
  const row rows[] = {
      {"options that differ only in case", twins, 2 * pairs, 2 * pairs, "-X199999"},
      {"one tag of many forms", tag, 1, forms, "-o399999"},
  };
  for (const row& r : rows) {
    SCOPED_TRACE(r.what);
    const auto paragraphs = option_paragraphs(r.body);
    std::size_t all_forms = 0;
    for (const option_paragraph& p : paragraphs)
      all_forms += p.forms.size();
    EXPECT_EQ(paragraphs.size(), r.paragraphs);
    EXPECT_EQ(all_forms, r.forms);
    ASSERT_FALSE(paragraphs.empty());
    EXPECT_EQ(paragraphs.back().forms.back(), r.last);
  }
}

}  // namespace
}  // namespace nebhelp
