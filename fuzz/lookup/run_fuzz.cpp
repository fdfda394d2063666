// The whole run on the memory host. The input is a 6-byte header (columns,
// rows, cursor column, cursor row, start attribute, flags: 1 no index file,
// 2 no help text file), then the cursor's row, the index, the help text and
// the keys, parted by the bytes 1, 2, 3.
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "fuzz/scratch.h"
#include "lookup/run.h"
#include "services/console.h"
#include "services/memory_host.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* bytes, std::size_t size) {
  if (size < 6) return 0;
  const int columns = 1 + bytes[0] % 120, rows = 1 + bytes[1] % 40;
  const unsigned char start_attribute = bytes[4];
  const auto parts =
      nebhelp::fuzzing::parts_of({reinterpret_cast<const char*>(bytes) + 6, size - 6});
  const std::string_view row = parts[0], index = parts[1], text = parts[2], keys = parts[3];

  nebhelp::screen start = nebhelp::blank_screen(columns, rows, ' ', 0x07);
  start.cursor_x = bytes[2] % columns;
  start.cursor_y = bytes[3] % rows;
  for (int x = 0; x < columns && x < static_cast<int>(row.size()); ++x)
    start.cells[start.index(x, start.cursor_y)] = static_cast<unsigned char>(row[x]);
  start.cells[start.index(start.cursor_x, start.cursor_y) + 1] = start_attribute;
  static const nebhelp::fuzzing::scratch files;
  files.enter();
  nebhelp::fuzzing::put("NEBHELP.IDX", index, !(bytes[5] & 1));
  nebhelp::fuzzing::put("NEBHELP.TXT", text, !(bytes[5] & 2));

  nebhelp::memory_host host(start, std::vector<int>(keys.begin(), keys.end()));
  nebhelp::init_console(host);
  const int status = nebhelp::run_help();
  const nebhelp::screen& shown = nebhelp::console_screen();
  files.leave();

  if (status < 0 || status > 255) std::abort();
  if (shown.columns != columns || shown.rows != rows) std::abort();
  if (shown.cursor_x < 0 || shown.cursor_x >= columns || shown.cursor_y < 0 ||
      shown.cursor_y >= rows)
    std::abort();
  // One key read for each prompt, after 20 lines of at least a byte each (on
  // a screen of fewer than 25 rows, at least one line), and the last.
  const std::size_t page = rows >= 25 ? 20 : 1;
  if (host.key_reads < 1 || static_cast<std::size_t>(host.key_reads) > 1 + text.size() / page)
    std::abort();
  if (host.shown != shown) std::abort();
  // Everything is cleared or written on the start background, never blinking.
  for (std::size_t i = 1; i < shown.cells.size(); i += 2)
    if ((shown.cells[i] & 0xF0) != (start_attribute & 0x70)) std::abort();
  return 0;
}
