// The text console: an exact model of a PC text screen (cells, cursor, current
// attribute, a window that is the whole screen) over a host that supplies the
// start screen and the keys and shows the cells.
#pragma once

#include <functional>
#include <string_view>

#include "services/host.h"

namespace nebhelp {

// Takes the host's start screen; the current attribute becomes that of the cell
// under the cursor, blink bit cleared. Changes nothing on the screen.
void init_console(host& h);

int cursor_column();  // 1-based
int cursor_row();     // 1-based
int screen_rows();

// Copies the cells of the rectangle (1-based, inclusive) row by row into buffer,
// two bytes a cell, and gives 1; gives 0 and copies nothing unless the
// rectangle lies wholly on the screen.
int read_screen_cells(int left, int top, int right, int bottom, unsigned char* buffer);

void clear_screen();
void set_foreground(int colour);

// Sets the whole current attribute, background and blink included.
void set_attribute(unsigned char attribute);

// Makes the screen columns x rows of blanks in the current attribute, the
// cursor at column 1 of row 1; for a display that fills the host's window.
void resize_screen(int columns, int rows);

// Has the host draw black backgrounds as black, not as the terminal's own.
void draw_black_background();

// The host's window size, or the screen's where the host knows none.
void window_size(int& columns, int& rows);

// Moves the cursor to the cell of that column and row (1-based), kept on the screen.
void set_cursor(int column, int row);

// Writes format from the cursor on; "%s" inserts its string unchanged and "%%"
// gives "%". Bytes 7, 8, 10 and 13 act as bell, backspace, line feed and
// carriage return; every other byte is shown as its glyph.
void write_text(const char* format, ...) __attribute__((format(printf, 1, 2)));

// Writes each byte as its glyph, 7, 8, 10 and 13 too, moving right as any
// glyph does: text that must never move the cursor as a control would.
void write_glyphs(std::string_view text);

// Shows the screen on the host, then waits for one key code, 0-255.
int read_key();

// Gives the next read_key work that may wait until the screen is up: it
// shows the screen, runs task, which may write more on it, and shows it
// again before it waits. A later call replaces a task not yet run.
void after_showing(std::function<void()> task);

// Makes the next read_key give key again, after showing the screen, without
// asking the host: a key that ends more than one wait.
void unread_key(int key);

// The model as it stands, for tools and tests.
const screen& console_screen();
unsigned char current_attribute();

}  // namespace nebhelp
