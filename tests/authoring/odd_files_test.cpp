// The authoring tools given things that are not help files (a FIFO, a
// directory, a link to /dev/zero, a 2 GiB sparse file) in place of the text
// or the index: each fails at once with the file named and why.
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <functional>

#include "authoring/index_build.h"
#include "authoring/index_check.h"
#include "test_support.h"

namespace nebhelp {
namespace {

struct role {
  const char* name;
  const char* odd;  // the file made odd
  std::function<bool(diagnostics&)> run;
};

TEST(odd_files, fail_at_once_naming_the_file_and_why) {
  const role roles[] = {
      {"build_from_the_text", "NEBHELP.TXT",
       [](diagnostics& p) {
         index_build built;
         return write_index("NEBHELP.TXT", "NEBHELP.IDX", line_end::as_text, built, p);
       }},
      {"check_the_text", "NEBHELP.TXT",
       [](diagnostics& p) { return check_index("NEBHELP.TXT", "NEBHELP.IDX", p); }},
      {"check_the_index", "NEBHELP.IDX",
       [](diagnostics& p) { return check_index("NEBHELP.TXT", "NEBHELP.IDX", p); }},
  };
  for (const role& r : roles)
    for (const testing::odd_file& odd : testing::odd_files) {
      testing::scratch_dir dir;
      testing::write_file("NEBHELP.TXT", "#alpha - a\nbody\n");
      testing::write_file("NEBHELP.IDX", "alpha\n0\n");
      std::filesystem::remove(r.odd);
      testing::make_odd_file(odd.kind, r.odd);
      diagnostics problems;
      const auto started = std::chrono::steady_clock::now();
      EXPECT_FALSE(r.run(problems)) << r.name << ", " << odd.kind;
      EXPECT_LT(std::chrono::steady_clock::now() - started, std::chrono::seconds(1));
      ASSERT_FALSE(problems.empty()) << r.name << ", " << odd.kind;
      EXPECT_EQ(problems.back().file, r.odd) << r.name << ", " << odd.kind;
      EXPECT_TRUE(problems.back().message.starts_with(odd.why))
          << r.name << ", " << odd.kind << ": " << problems.back().message;
    }
}

}  // namespace
}  // namespace nebhelp
