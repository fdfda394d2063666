#include "lookup/entry.h"

#include "services/console.h"
#include "services/text_file.h"

namespace nebhelp {
namespace {

// Ctrl-C, the terminal's interrupt key: at a pause it ends the display, and
// the run then ends on it as on its final key.
constexpr int interrupt_key = 3;

}  // namespace

void show_entry(std::int32_t entry_position) {
  text_file* text = open_text_file(text_file_name);
  if (!text) {
    write_text("*** NEBHELP.TXT not found ***\n\r");
    return;
  }
  set_read_position(text, entry_position);
  char line[line_read_limit] = "";  // a title read that gives nothing shows no title
  set_foreground(14);
  read_line(text, line, sizeof line);
  write_text("%s\n\r", line);
  set_foreground(11);
  int shown = 0;
  bool scan_code_due = false;  // the next key read is the second code of a key
  while (!at_end_of_file(text)) {
    if (shown >= lines_per_page) {
      set_foreground(10);
      write_text(" <More>\r");
      const int key = read_key();
      set_foreground(11);
      shown = 0;
      if (key == interrupt_key && !scan_code_due) {
        unread_key(key);
        break;
      }
      scan_code_due = key == 0 && !scan_code_due;
    }
    if (!read_line(text, line, sizeof line) || line[0] == '#') break;
    write_text("%s\r", line);
    ++shown;
  }
  close_text_file(text);
}

}  // namespace nebhelp
