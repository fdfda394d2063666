// The tmux answers' parsers on any text: the pane view is sane when accepted,
// and a capture always fills exactly the screen it was asked for.
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "hosts/sgr_capture.h"
#include "hosts/tmux_pane.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* bytes, std::size_t size) {
  if (size < 2) return 0;
  const int columns = 1 + bytes[0] % 200, rows = 1 + bytes[1] % 60;
  const std::string_view text(reinterpret_cast<const char*>(bytes) + 2, size - 2);

  const auto captured = nebhelp::parse_sgr_capture(text, columns, rows);
  if (captured.cells.columns != columns || captured.cells.rows != rows) std::abort();
  if (captured.cells.cells.size() != 2u * columns * rows) std::abort();
  if (captured.default_background.size() != static_cast<std::size_t>(columns) * rows) std::abort();
  if (captured.wraps.size() != static_cast<std::size_t>(rows)) std::abort();

  if (const auto view = nebhelp::parse_pane_view(text)) {
    if (view->columns < 1 || view->rows < 1) std::abort();
    if (view->cursor_x < 0 || view->cursor_y < 0) std::abort();
  }
  return 0;
}
