// The command line of a shell's prompt on a screen read back: the topic is
// the command at the cursor, read after the prompt as --line reads a shell's
// line, where the cursor is on the shell cursor's line after a prompt's end;
// elsewhere the word under the cursor, as on any other screen.
#include "hosts/prompt_line.h"

#include <gtest/gtest.h>

#include <string>

#include "hosts/sgr_capture.h"
#include "hosts/window.h"
#include "test_support.h"

namespace nebhelp {
namespace {

// The topic of a pane of the given width that shows text, with the cursor
// on column x (from 1) of row y (from 0), the shell's own cursor on
// shell_row, its trailing blanks cut.
std::string prompt_topic(const std::string& text, int columns, int x, int y, int shell_row) {
  captured_cells pane = parse_sgr_capture(text, columns, 4);
  pane.cells.cursor_x = x - 1;
  pane.cells.cursor_y = y;
  pane.shell_row = shell_row;
  std::string topic = testing::topic_of(read_back_start(pane, 80, 25, prompt_lookup{}).start);
  return topic.substr(0, topic.find_last_not_of(' ') + 1);
}

TEST(prompt_line, reads_the_command_after_the_prompt) {
  struct {
    const char* name;
    std::string text;
    int columns, x, y, shell_row;
    std::string topic;
  } cases[] = {
      {"bash's prompt, on the subcommand", "me@host:~$ git commit -m x", 80, 15, 0, 0,
       "git commit"},
      {"on a combined option", "me$ tar -xzf a.tar", 80, 10, 0, 0, "tar -xzf"},
      {"root's prompt", "root@host:/# grep -r word", 80, 19, 0, 0, "grep -r"},
      {"zsh's prompt, the cursor just right of the option", "host% ls -la", 80, 13, 0, 0, "ls -la"},
      {"fish's prompt", "me@host ~/src> make -j 4", 80, 21, 0, 0, "make -j"},
      {"a prompt of its own line", "❯ printf '%d' 1", 80, 4, 0, 0, "printf"},
      {"glyphs the PC lacks between the prompt's parts", "\ue0b0 ~/src \ue0b0 git log", 80, 15, 0,
       0, "git log"},
      {"a prompt with a $ and a > of its own", "[~]$ x> $ ls", 80, 11, 0, 0, "ls"},
      {"a redirection's > is the command's", "me$ echo hi >out.txt", 80, 15, 0, 0, "echo hi"},
      {"a quoted # is the command's", "me$ grep '# x' f", 80, 16, 0, 0, "grep"},
      {"a continuation prompt", "> done", 80, 3, 0, 0, "done"},
      {"a command line wrapped at the pane's edge, on its second row", "me$ git commit -m x", 12, 2,
       1, 1, "git commit"},
      {"the cursor above the shell's on the same wrapped line", "me$ git commit -m x", 12, 9, 0, 1,
       "git commit"},
      // Not on a command line: the word under the cursor, as on any screen.
      {"output above the prompt", "use strcpy here\nme$ ls", 80, 6, 0, 1, "strcpy here"},
      {"on the prompt itself", "me$ ls -l", 80, 2, 0, 0, "me$ ls -l"},
      {"a prompt without a mark", "host: git status", 80, 12, 0, 0, "status"},
      {"no shell at a prompt", "me$ git commit -m x", 80, 9, 0, -1, "commit -m x"},
      {"an empty command line", "me$ ", 80, 5, 0, 0, ""},
  };
  for (const auto& c : cases)
    EXPECT_EQ(prompt_topic(c.text, c.columns, c.x, c.y, c.shell_row), c.topic) << c.name;
}

TEST(prompt_line, keeps_the_cursor_cell_attribute_and_a_topic_wider_than_the_row) {
  screen s = blank_screen(12, 1, ' ', 0x07);
  const std::string row = "$ tar --xz a";
  for (std::size_t i = 0; i < row.size(); ++i) {
    s.cells[s.index(static_cast<int>(i), 0)] = static_cast<unsigned char>(row[i]);
    s.cells[s.index(static_cast<int>(i), 0) + 1] = 0x1E;
  }
  s.cursor_x = 7;
  const screen got = at_command_line(s, {});
  EXPECT_EQ(testing::rows_of(got)[0], "tar --xz");
  EXPECT_EQ(got.columns, 12);
  EXPECT_EQ(got.cursor_x, 0);
  EXPECT_EQ(got.attribute(0, 0), 0x1E);
}

}  // namespace
}  // namespace nebhelp
