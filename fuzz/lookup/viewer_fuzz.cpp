// The viewer through the whole run on the memory host, with Tab and hints.
// The input is a 3-byte header (the window's columns and rows, the start
// attribute), then the word, the index, the help text and the keys, parted
// by the bytes 1, 2, 3. The viewer must fill the window, keep the cursor on
// it, end with a key's code, and read no key past the end of the keys but
// the few that leave.
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "fuzz/scratch.h"
#include "lookup/run.h"
#include "services/console.h"
#include "services/memory_host.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* bytes, std::size_t size) {
  if (size < 3) return 0;
  const int columns = 2 + bytes[0] % 160, rows = 3 + bytes[1] % 60;
  const auto parts =
      nebhelp::fuzzing::parts_of({reinterpret_cast<const char*>(bytes) + 3, size - 3});
  const std::string_view word = parts[0], index = parts[1], text = parts[2], keys = parts[3];

  nebhelp::screen start = nebhelp::blank_screen(80, 25, ' ', bytes[2] & 0x7F);
  for (int x = 0; x < 80 && x < static_cast<int>(word.size()); ++x)
    start.cells[start.index(x, 0)] = static_cast<unsigned char>(word[x]);
  static const nebhelp::fuzzing::scratch files;
  files.enter();
  nebhelp::fuzzing::put("NEBHELP.IDX", index, true);
  nebhelp::fuzzing::put("NEBHELP.TXT", text, true);

  nebhelp::memory_host host(start, std::vector<int>(keys.begin(), keys.end()));
  host.window_columns = columns;
  host.window_rows = rows;
  nebhelp::init_console(host);
  const int status = nebhelp::run_help({.sets = {}, .next_key = 9, .hints = true, .viewer = true});
  const nebhelp::screen& shown = nebhelp::console_screen();
  files.leave();

  if (status < 0 || status > 255) std::abort();
  if (shown.cursor_x < 0 || shown.cursor_x >= shown.columns || shown.cursor_y < 0 ||
      shown.cursor_y >= shown.rows)
    std::abort();
  // A shown entry fills the window; only a miss keeps the start screen's size.
  if (shown.columns != columns && shown.columns != 80) std::abort();
  // Every key is read once; past their end, a key without a character (0)
  // takes its scan code from one read more, a typed word is dropped and the
  // view left: three reads at the most.
  if (static_cast<std::size_t>(host.key_reads) > keys.size() + 3) std::abort();
  return 0;
}
