#include "lookup/entry.h"

#include "services/console.h"
#include "services/text_file.h"

namespace nebhelp {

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
  while (!at_end_of_file(text)) {
    if (shown >= lines_per_page) {
      set_foreground(10);
      write_text(" <More>\r");
      read_key();
      set_foreground(11);
      shown = 0;
    }
    if (!read_line(text, line, sizeof line) || line[0] == '#') break;
    write_text("%s\r", line);
    ++shown;
  }
  close_text_file(text);
}

}  // namespace nebhelp
