#include "lookup/spelling.h"

#include <algorithm>
#include <cstdlib>
#include <vector>

namespace nebhelp {

int spelling_distance(std::string_view a, std::string_view b, int bound) {
  const int n = static_cast<int>(a.size()), m = static_cast<int>(b.size());
  if (std::abs(n - m) > bound) return bound + 1;
  // Three rows of the table, the one before last for the swaps; names and
  // options fit the rows at hand, which a miss fills for every name.
  constexpr int at_hand = 64;
  int rows_at_hand[3][at_hand + 1];
  std::vector<int> more(m < at_hand ? 0 : 3 * static_cast<std::size_t>(m + 1));
  int* before = m < at_hand ? rows_at_hand[0] : more.data();
  int* last = m < at_hand ? rows_at_hand[1] : before + m + 1;
  int* row = m < at_hand ? rows_at_hand[2] : last + m + 1;
  for (int j = 0; j <= m; ++j)
    last[j] = j;
  for (int i = 1; i <= n; ++i) {
    row[0] = i;
    int least = i;
    for (int j = 1; j <= m; ++j) {
      const int change = a[i - 1] == b[j - 1] ? 0 : 1;
      row[j] = std::min({last[j] + 1, row[j - 1] + 1, last[j - 1] + change});
      if (i > 1 && j > 1 && a[i - 1] == b[j - 2] && a[i - 2] == b[j - 1])
        row[j] = std::min(row[j], before[j - 2] + 1);
      least = std::min(least, row[j]);
    }
    // No row holds less than the least of the one before it.
    if (least > bound) return bound + 1;
    std::swap(before, last);
    std::swap(last, row);
  }
  return std::min(last[m], bound + 1);
}

}  // namespace nebhelp
