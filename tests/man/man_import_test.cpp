// How many pages the import renders at once: what was asked for, held to
// what the machine and the pages can use.
#include "man/man_import.h"

#include <gtest/gtest.h>

namespace nebhelp {
namespace {

TEST(worker_count, held_to_the_cores_and_the_pages) {
  struct row {
    unsigned requested;
    std::size_t pages;
    unsigned cores, workers;
  };
  const row rows[] = {
      {0, 1000, 8, 8},        // one a core by default
      {100'000, 1, 8, 1},     // no more than the pages
      {100'000, 1000, 8, 8},  // no more than the cores
      {3, 1000, 8, 3},        // as asked, within both
      {0, 0, 8, 1},           // at least one, with no page at all
  };
  for (const row& r : rows)
    EXPECT_EQ(worker_count(r.requested, r.pages, r.cores), r.workers)
        << r.requested << " asked, " << r.pages << " pages, " << r.cores << " cores";
}

}  // namespace
}  // namespace nebhelp
