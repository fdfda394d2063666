/*
 * Keeps one PC text screen in memory, with a current attribute, and hands it to the host only when
 * a key is wanted. Output goes byte by byte into the cells, wrapping and scrolling there, and
 * read_key presents the result before it waits; the bell goes to the host at once. All functions
 * share this one state, so init_console must run before anything is written: until then the screen
 * has no cells.
 */
#include "services/console.h"

#include <cstdarg>
#include <cstring>

namespace nebhelp {
namespace {

host* the_host = nullptr;
screen the_screen;
unsigned char attribute = 0x07;
int unread = -1;                    // the key the next read_key gives again, or -1
std::function<void()> after_shown;  // what the next read_key runs once the screen is up

void scroll_up() {
  const std::size_t row_bytes = 2 * static_cast<std::size_t>(the_screen.columns);
  auto& cells = the_screen.cells;
  // The source and target rows overlap, hence memmove; at 80x25 this moves 3840 bytes up by 160.
  // With a single row nothing moves and the row is just blanked.
  std::memmove(cells.data(), cells.data() + row_bytes, cells.size() - row_bytes);
  for (std::size_t i = cells.size() - row_bytes; i < cells.size(); i += 2) {
    cells[i] = ' ';
    cells[i + 1] = attribute;
  }
}

// A glyph at the cursor, the cursor moved on, and the screen scrolled where
// that leaves it below the last row.
void put_glyph(unsigned char c) {
  const std::size_t i = the_screen.index(the_screen.cursor_x, the_screen.cursor_y);
  the_screen.cells[i] = c;
  the_screen.cells[i + 1] = attribute;
  ++the_screen.cursor_x;
}

// Brings the cursor back onto the screen, which put_glyph relies on for its index. A byte moves it
// by one step at most, so one scroll is enough: at 80x25 a glyph in the last cell leaves x at 80,
// which wraps to row 25 and scrolls back to row 24.
void move_on() {
  int& x = the_screen.cursor_x;
  int& y = the_screen.cursor_y;
  if (x >= the_screen.columns) {
    x = 0;
    ++y;
  }
  if (y >= the_screen.rows) {
    scroll_up();
    y = the_screen.rows - 1;
  }
}

void put_byte(unsigned char c) {
  int& x = the_screen.cursor_x;
  int& y = the_screen.cursor_y;
  switch (c) {
    case 7:
      if (the_host) the_host->bell();
      break;
    case 8:
      if (x > 0) --x;
      break;
    case 10:
      ++y;
      break;
    case 13:
      x = 0;
      break;
    default:
      put_glyph(c);
  }
  move_on();
}

void put_string(const char* s) {
  while (*s)
    put_byte(static_cast<unsigned char>(*s++));
}

int clamp(int v, int n) {
  return v < 0 ? 0 : (v >= n ? n - 1 : v);
}

}  // namespace

void init_console(host& h) {
  the_host = &h;
  the_screen = h.start_screen();
  if (the_screen.columns < 1 || the_screen.rows < 1) the_screen = blank_screen(80, 25, 0, 0x07);
  // Makes the cells match the stated size whatever the host supplied, as every index is computed
  // from columns and rows.
  the_screen.cells.resize(2 * static_cast<std::size_t>(the_screen.columns) * the_screen.rows);
  the_screen.cursor_x = clamp(the_screen.cursor_x, the_screen.columns);
  the_screen.cursor_y = clamp(the_screen.cursor_y, the_screen.rows);
  // Read after the clamping, so that a cursor beyond the edge takes the attribute of the nearest
  // cell on the screen.
  attribute = start_attribute(the_screen);
  unread = -1;
  after_shown = nullptr;
}

int cursor_column() {
  return the_screen.cursor_x + 1;
}
int cursor_row() {
  return the_screen.cursor_y + 1;
}
int screen_rows() {
  return the_screen.rows;
}

// The buffer must hold two bytes for each cell, so 10 columns by 3 rows need 60.
int read_screen_cells(int left, int top, int right, int bottom, unsigned char* buffer) {
  if (left < 1 || top < 1 || left > right || top > bottom || right > the_screen.columns ||
      bottom > the_screen.rows)
    return 0;
  const std::size_t row_bytes = 2 * static_cast<std::size_t>(right - left + 1);
  for (int y = top; y <= bottom; ++y) {
    std::memcpy(buffer, &the_screen.cells[the_screen.index(left - 1, y - 1)], row_bytes);
    buffer += row_bytes;
  }
  return 1;
}

void clear_screen() {
  for (std::size_t i = 0; i < the_screen.cells.size(); i += 2) {
    the_screen.cells[i] = ' ';
    the_screen.cells[i + 1] = attribute;
  }
  the_screen.cursor_x = 0;
  the_screen.cursor_y = 0;
}

void set_foreground(int colour) {
  // Background bits stay, while the blink bit comes from colour: 0x1F with colour 0x8C gives 0x9C,
  // and with 0x0C gives 0x1C.
  attribute = static_cast<unsigned char>((attribute & 0x70) | (colour & 0x8F));
}

void set_attribute(unsigned char a) {
  attribute = a;
}

void resize_screen(int columns, int rows) {
  if (columns < 1 || rows < 1) return;
  the_screen.columns = columns;
  the_screen.rows = rows;
  the_screen.cells.assign(2 * static_cast<std::size_t>(columns) * rows, ' ');
  // Puts the attribute into every second byte, which the assign filled with blanks too, and homes
  // the cursor.
  clear_screen();
}

void draw_black_background() {
  if (the_host) the_host->draw_black_background();
}

void window_size(int& columns, int& rows) {
  columns = the_screen.columns;
  rows = the_screen.rows;
  int c = 0, r = 0;
  // The host's numbers count only when both are positive; otherwise the screen's size stands.
  if (the_host && the_host->window_size(c, r) && c > 0 && r > 0) {
    columns = c;
    rows = r;
  }
}

void set_cursor(int column, int row) {
  the_screen.cursor_x = clamp(column - 1, the_screen.columns);
  the_screen.cursor_y = clamp(row - 1, the_screen.rows);
}

void write_text(const char* format, ...) {
  va_list args;
  va_start(args, format);
  for (const char* p = format; *p; ++p) {
    if (p[0] == '%' && p[1] == 's') {
      put_string(va_arg(args, const char*));
      ++p;
    } else if (p[0] == '%' && p[1] == '%') {
      put_byte('%');
      ++p;
    } else {
      // A "%" before any other character, or at the end of format, is written as itself and takes
      // no argument.
      put_byte(static_cast<unsigned char>(*p));
    }
  }
  va_end(args);
}

void write_glyphs(std::string_view text) {
  for (const char c : text) {
    put_glyph(static_cast<unsigned char>(c));
    move_on();
  }
}

int read_key() {
  if (!the_host) return end_of_keys;
  the_host->present(the_screen);
  if (after_shown) {
    // Taken out and cleared before it runs, so a task that reads a key does not start itself
    // again, and one that queues another leaves it for the next read_key.
    const std::function<void()> task = std::move(after_shown);
    after_shown = nullptr;
    task();
    the_host->present(the_screen);
  }
  // Checked after the task, so a key that the task gives back is returned by this same call.
  if (unread >= 0) {
    const int key = unread;
    unread = -1;
    return key;
  }
  return the_host->read_key() & 0xFF;
}

void after_showing(std::function<void()> task) {
  after_shown = std::move(task);
}

void unread_key(int key) {
  unread = key & 0xFF;
}

const screen& console_screen() {
  return the_screen;
}
unsigned char current_attribute() {
  return attribute;
}

}  // namespace nebhelp
