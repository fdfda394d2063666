// The run's outcomes: what the screen shows at the final key, and the status.
#include "lookup/run.h"

#include <gtest/gtest.h>

#include "test_support.h"

namespace nebhelp {
namespace {

using testing::rows_of;
using testing::run_on;
using testing::scratch_dir;
using testing::topic_screen;
using testing::write_file;

struct run_case {
  const char* name;
  std::string row;                // row 1 of the start screen, cursor on column 1
  const char* index;              // nullptr: no index file
  std::vector<std::string> rows;  // first rows at the key wait
  int column, row_at;             // cursor, 1-based
};

// Case names, not bytes, in test listings.
void PrintTo(const run_case& c, std::ostream* os) {
  *os << c.name;
}

class run_cases : public ::testing::TestWithParam<run_case> {};

TEST_P(run_cases, show_and_leave_the_cursor) {
  const run_case& c = GetParam();
  scratch_dir dir;
  if (c.index) write_file("NEBHELP.IDX", c.index);
  screen start = topic_screen(c.row);
  if (c.row.empty()) start.cells[0] = 0;  // nothing printable under the cursor
  for (std::size_t i = 1; i < start.cells.size(); i += 2)
    start.cells[i] = 0x1F;
  const auto r = run_on(start, {13});
  const auto shown = rows_of(r.shown);
  for (std::size_t y = 0; y < c.rows.size(); ++y)
    EXPECT_EQ(shown[y], c.rows[y]);
  EXPECT_EQ(shown[c.rows.size()], "");
  EXPECT_EQ(r.shown.cursor_x + 1, c.column);
  EXPECT_EQ(r.shown.cursor_y + 1, c.row_at);
  EXPECT_EQ(r.shown.attribute(0, 0), 0x1B) << "light cyan on the start background";
  EXPECT_EQ(r.shown.attribute(79, 24), 0x1F) << "cleared in the start attribute";
  EXPECT_EQ(r.status, 13);
  EXPECT_EQ(r.key_reads, 1);
}

INSTANTIATE_TEST_SUITE_P(
    run, run_cases,
    ::testing::Values(
        run_case{"empty_topic_skips_a_missing_index", "", nullptr, {"NEBHELP Not found"}, 18, 1},
        run_case{"topic_not_in_index", "nothing", "printf\n0\n", {"NEBHELP Not found"}, 18, 1},
        run_case{"negative_position", "printf", "printf\n-5\n", {"NEBHELP Not found"}, 18, 1},
        run_case{"missing_index",
                 "printf",
                 nullptr,
                 {"NEBHELP *** NEBHELP.IDX not found ***", "Not found"},
                 10,
                 2},
        run_case{"blank_topic_looks_up",
                 " ",
                 nullptr,
                 {"NEBHELP *** NEBHELP.IDX not found ***", "Not found"},
                 10,
                 2}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(run, status_is_the_final_key) {
  for (int key : {13, 27, 0, 255})
    EXPECT_EQ(run_on(topic_screen(""), {key, 99}).status, key);
  EXPECT_EQ(run_on(topic_screen(""), {}).status, 26) << "no keys left";
}

}  // namespace
}  // namespace nebhelp
