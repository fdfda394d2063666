// Text from outside in code page 437: transliterated where the PC set lacks a
// character, one "?" for what has no transliteration, from UTF-8 or Latin-1.
#include "authoring/code_page.h"

#include <gtest/gtest.h>

#include <clocale>
#include <utility>

namespace nebhelp {
namespace {

TEST(to_code_page, converts_and_transliterates) {
  ASSERT_TRUE(std::setlocale(LC_CTYPE, "C.UTF-8"));
  code_page_converter utf8 = open_code_page_converter("UTF-8");
  code_page_converter latin1 = open_code_page_converter("ISO-8859-1");
  ASSERT_TRUE(usable(utf8));
  ASSERT_TRUE(usable(latin1));
  struct row {
    const code_page_converter& from;
    std::string text, expected;
  };
  const row rows[] = {
      {utf8, "plain ASCII", "plain ASCII"},
      {utf8, "caf\xC3\xA9", "caf\x82"},                  // in the PC set
      {utf8, "\xE2\x80\x98sort\xE2\x80\x99", "'sort'"},  // curly quotes, transliterated
      {utf8, "a\xE2\x98\x83z", "a?z"},                   // a snowman, one "?" for 3 bytes
      {utf8, "cut \xC3", "cut ?"},                       // a sequence cut short
      {latin1, "caf\xE9 \xA9", "caf\x82 (C)"},           // one byte each
  };
  for (const row& r : rows)
    EXPECT_EQ(to_code_page(r.from, r.text), r.expected) << r.text;
  EXPECT_FALSE(usable(open_code_page_converter("NO-SUCH-SET")));
}

// A converter is closed once, by whichever holds it last: a moved-from one
// closes nothing, and one assigned over closes what it held (the sanitizer
// build sees a double close or a leak).
TEST(code_page_converter, closes_what_it_holds_once) {
  ASSERT_TRUE(std::setlocale(LC_CTYPE, "C.UTF-8"));
  code_page_converter first = open_code_page_converter("UTF-8");
  code_page_converter second = std::move(first);
  EXPECT_FALSE(usable(first));
  ASSERT_TRUE(usable(second));
  second = open_code_page_converter("ISO-8859-1");
  EXPECT_EQ(to_code_page(second, "caf\xE9"), "caf\x82");
  first = std::move(second);
  EXPECT_FALSE(usable(second));
  EXPECT_EQ(to_code_page(first, "caf\xE9"), "caf\x82");
}

TEST(is_utf8, takes_whole_characters_only) {
  EXPECT_TRUE(is_utf8("ascii"));
  EXPECT_TRUE(is_utf8("caf\xC3\xA9 \xE2\x80\x99 \xF0\x9F\x98\x80"));
  EXPECT_FALSE(is_utf8("caf\xE9"));   // Latin-1
  EXPECT_FALSE(is_utf8("\xC0\xAF"));  // an overlong form
  EXPECT_FALSE(is_utf8("\xE2\x80"));  // cut short
}

}  // namespace
}  // namespace nebhelp
