#include "lookup/entry.h"

#include <algorithm>

#include "services/console.h"
#include "services/text_file.h"

namespace nebhelp {
namespace {

// The keys that leave a long entry at a pause: Ctrl-C, the terminal's
// interrupt key, and Escape. The run then ends on the key as on its final one.
bool ends_the_display(int key) {
  return key == 3 || key == 27;
}

// The lines of the page that begins at the cursor: 20, or as many as a
// shorter screen shows with the prompt's row below them and without
// scrolling away row `unread` (1-based), the first one not read yet.
int page_length(int unread) {
  return std::clamp(screen_rows() - cursor_row() + unread - 1, 1, lines_per_page);
}

}  // namespace

void show_entry(std::int32_t entry_position) {
  text_file* text = open_text_file(text_file_name);
  show_entry(text, entry_position);
  close_text_file(text);
}

void show_entry(text_file* text, std::int32_t entry_position) {
  if (!text) {
    write_text("*** NEBHELP.TXT not found ***\n\r");
    return;
  }
  set_read_position(text, entry_position);
  char line[line_read_limit] = "";  // a title read that gives nothing shows no title
  const int title_row = cursor_row();
  set_foreground(14);
  read_line(text, line, sizeof line);
  write_text("%s\n\r", line);
  set_foreground(11);
  int shown = 0;
  int page = page_length(title_row);
  bool scan_code_due = false;  // the next key read is the second code of a key
  while (!at_end_of_file(text)) {
    if (shown >= page) {
      set_foreground(10);
      write_text(" <More>\r");
      const int key = read_key();
      set_foreground(11);
      shown = 0;
      page = page_length(cursor_row());
      if (ends_the_display(key) && !scan_code_due) {
        unread_key(key);
        break;
      }
      scan_code_due = key == 0 && !scan_code_due;
    }
    if (!read_line(text, line, sizeof line) || line[0] == '#') break;
    write_text("%s\r", line);
    ++shown;
  }
}

}  // namespace nebhelp
