// Counts in messages: the noun by the number, commas between the thousands.
#include "system/diagnostic.h"

#include <gtest/gtest.h>

namespace nebhelp {
namespace {

TEST(count_of, the_noun_by_the_number_and_commas_between_thousands) {
  const struct {
    std::size_t n;
    const char* shown;
  } cases[] = {{0, "0 names"},
               {1, "1 name"},
               {999, "999 names"},
               {1000, "1,000 names"},
               {5590, "5,590 names"},
               {45716, "45,716 names"},
               {100000, "100,000 names"},
               {1234567, "1,234,567 names"}};
  for (const auto& c : cases)
    EXPECT_EQ(count_of(c.n, "name", "names"), c.shown) << c.n;
  EXPECT_EQ(thousands(-1234), "-1,234");
  EXPECT_EQ(thousands(-123), "-123");
}

}  // namespace
}  // namespace nebhelp
