// A rendered man page as a help entry: the NAME line as header, overstrikes
// gone, code page 437, no line that nebhelp would cut or take for a header.
#include "man/man_page.h"

#include <gtest/gtest.h>

#include <clocale>

namespace nebhelp {
namespace {

// gtest builds a new fixture for each test, so each one opens a descriptor of its own in SetUp and
// gives it back in TearDown.
class converter : public ::testing::Test {
 protected:
  void SetUp() override {
    std::setlocale(LC_CTYPE, "C.UTF-8");
    cd_ = open_cp437_converter();
    // iconv reports a failed open as -1 cast to its handle type, so a check against null would
    // miss it.
    ASSERT_NE(cd_, reinterpret_cast<iconv_t>(-1));
  }
  void TearDown() override { ::iconv_close(cd_); }
  iconv_t cd_{};
};

TEST_F(converter, makes_lines_that_nebhelp_shows_whole) {
  const std::string rendered =
      "FOO(3)   Library Functions Manual   FOO(3)\n"
      "\n\n\n"
      "N\bNA\bAM\bME\bE\n"
      "       foo, multi-\n"
      "       bar,   baz \xE2\x88\x92 do \xE2\x80\x98things\xE2\x80\x99\n"
      "\n"
      "SYNOPSIS\n"
      "#include <foo.h>\n"
      "       _\bi_\bn_\bt foo(void);\t/* caf\xC3\xA9 */\n" +
      std::string(100, 'x') + "\n" + std::string(79, 'y') + "#z\n\n\n";
  help_page page;
  std::string why;
  ASSERT_TRUE(help_page_from(rendered, cd_, page, why)) << why;
  // The header joins both lines of NAME: the hyphen at the line's end takes "bar" without a blank,
  // and runs of blanks shrink to one.
  EXPECT_EQ(page.header, "#foo, multi-bar, baz - do 'things'");
  // The body keeps its line breaks. The tab at column 21 becomes 3 blanks, up to column 24. The
  // 100 x split into 79 and 21; the cut after 79 y would put # first on a line, so a blank goes
  // before it.
  EXPECT_EQ(page.body,
            "FOO(3)   Library Functions Manual   FOO(3)\n"
            "\n"
            "NAME\n"
            "       foo, multi-\n"
            "       bar,   baz - do 'things'\n"
            "\n"
            "SYNOPSIS\n"
            " #include <foo.h>\n"
            "       int foo(void);   /* caf\x82 */\n" +
                std::string(79, 'x') + "\n" + std::string(21, 'x') + "\n" + std::string(79, 'y') +
                "\n #z\n");
}

TEST_F(converter, needs_a_name_section) {
  help_page page;
  std::string why;
  EXPECT_FALSE(help_page_from("FOO(3)\n\nDESCRIPTION\n       text\n", cd_, page, why));
  EXPECT_EQ(why, "no NAME section");
}

// A comment line before .so is passed over, but a .TH before it gives the empty result.
TEST(so_target, names_the_page_a_link_stands_for) {
  EXPECT_EQ(so_target(".so man3/strcpy.3\n"), "man3/strcpy.3");
  EXPECT_EQ(so_target(".\\\" a comment\n.so man2/stat.2 \n"), "man2/stat.2");
  EXPECT_EQ(so_target(".TH FOO 3\n.so man3/x.3\n"), "");
  EXPECT_EQ(so_target(""), "");
}

}  // namespace
}  // namespace nebhelp
