// Shared test support: a scratch directory that is the current one while a test
// runs, files written into it, and runs of the help lookup on the memory host.
#pragma once

#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "hosts/console_font.h"
#include "lookup/run.h"
#include "services/memory_host.h"
#include "system/diagnostic.h"

namespace nebhelp::testing {

// Makes a fresh directory the current one, and goes back and removes it at the end.
class scratch_dir {
 public:
  scratch_dir();
  ~scratch_dir();
  scratch_dir(const scratch_dir&) = delete;
  scratch_dir& operator=(const scratch_dir&) = delete;
  const std::string& path() const { return path_; }

 private:
  std::string path_;
  std::string previous_;
};

void write_file(const std::string& name, std::string_view bytes);

// The file's bytes, or "" and a test failure when it cannot be read.
std::string read_file(const std::string& name);

// Things that a tool may be given in place of a file, by kind ("fifo",
// "directory", "dev_zero": a link to /dev/zero, "sparse_2g": a sparse file of
// 2 GiB that takes no room), and how the message about each begins.
struct odd_file {
  const char* kind;
  const char* why;
};
inline const odd_file odd_files[] = {{"fifo", "is not a regular file"},
                                     {"directory", "is not a regular file"},
                                     {"dev_zero", "is not a regular file"},
                                     {"sparse_2g", "is too large (2147483648 bytes, "}};

// Makes the odd file of that kind at path.
void make_odd_file(const std::string& kind, const std::string& path);

// The pairs of a font map that tests/fixtures/console/record.py wrote to path.
std::vector<font_pair> read_font_pairs(const std::string& path);

// The diagnostics one a line, as "file:line: message", for failure messages.
std::string text_of(const diagnostics& list);

// The topic that the capture takes from a start screen.
std::string topic_of(const screen& start);

// Each name of the NEBHELP.IDX in the current directory and the title of the
// entry of NEBHELP.TXT that it leads to, as the imports' tests check them.
std::map<std::string, std::string> names_and_titles();

// The help pair that the imports' tests put in the current directory before
// an import that must fail and leave it as it was: old_text, and an index of
// its one name.
inline constexpr std::string_view old_text = "#old - the old set\n";
void write_old_pair();

// The rows of a screen as text, trailing blanks cut; code 0 shows as a blank.
std::vector<std::string> rows_of(const screen& s);

// Row y of the screen as its character codes, every column of it.
std::string screen_row(const screen& s, int y);

struct run_result {
  int status = -1;
  screen shown;
  int key_reads = 0;
};

// A pseudo-terminal of the given size: the controller's end, which plays the
// user, and the terminal's end, which the program under test uses. Both are
// closed at its end.
class pseudo_terminal {
 public:
  pseudo_terminal(int columns, int rows);
  ~pseudo_terminal();
  pseudo_terminal(const pseudo_terminal&) = delete;
  pseudo_terminal& operator=(const pseudo_terminal&) = delete;
  int controller = -1;
  int terminal = -1;
};

// run_help on the memory host with the given start screen, keys and options.
run_result run_on(const screen& start, std::vector<int> keys, const run_options& options = {});

// A blank 80-column screen, 25 rows unless told, in attribute 0x07 whose row 1
// holds text, cursor on column 1.
screen topic_screen(std::string_view text, int rows = 25);

}  // namespace nebhelp::testing
