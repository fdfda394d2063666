#include "hosts/kept_screen_host.h"

#include <gtest/gtest.h>
#include <sys/ioctl.h>
#include <unistd.h>

#include <vector>

#include "hosts/window.h"
#include "test_support.h"

namespace nebhelp {
namespace {

struct drawing {
  screen drawn;
  bool whole, bell;
};

// The core with a draw that records what it was asked to put on the terminal.
class recording_host : public kept_screen_host {
 public:
  explicit recording_host(int tty, unsigned char blank = 0x07)
      : kept_screen_host(tty, -1, key_table::xterm) {
    blank_ = blank;
    take_size();
  }
  screen start_screen() override { return {}; }
  using kept_screen_host::draw_whole_next;
  std::vector<drawing> draws;

 private:
  void draw(const screen& drawn, bool whole, bool bell) override {
    draws.push_back({drawn, whole, bell});
  }
};

// Which of the draws had the bell, or were whole.
std::vector<bool> each(const std::vector<drawing>& draws, bool drawing::*flag) {
  std::vector<bool> out;
  for (const drawing& d : draws)
    out.push_back(d.*flag);
  return out;
}

// A screen whose every cell differs from its neighbours, so a shift shows.
screen numbered(int columns, int rows) {
  screen s = blank_screen(columns, rows, ' ', 0x07);
  for (std::size_t i = 0; i < s.cells.size(); i += 2)
    s.cells[i] = static_cast<unsigned char>('!' + i / 2 % 90);
  s.cursor_x = 5;
  s.cursor_y = 3;
  return s;
}

TEST(kept_screen_host, bells_rung_between_presents_sound_once) {
  recording_host h(-1);
  const screen s = numbered(80, 25);
  h.bell();
  h.bell();
  h.bell();
  h.present(s);
  h.present(s);
  h.bell();
  h.present(s);
  EXPECT_EQ(each(h.draws, &drawing::bell), (std::vector<bool>{true, false, true}));
}

// Only a terminal that shows what was drawn last may get the changes alone.
TEST(kept_screen_host, draws_whole_first_after_a_redraw_and_when_told) {
  recording_host h(-1);
  h.redraw();
  EXPECT_TRUE(h.draws.empty()) << "nothing to draw again before the first present";
  const screen a = numbered(80, 25);
  screen b = a;
  b.cells[0] = 'X';
  h.present(a);
  h.present(b);
  h.redraw();
  h.draw_whole_next();
  h.present(a);
  ASSERT_EQ(each(h.draws, &drawing::whole), (std::vector<bool>{true, false, true, true}));
  EXPECT_EQ(h.draws[2].drawn, b) << "the redraw draws the last screen presented";
  EXPECT_EQ(h.draws[3].drawn, a);
}

// The console's cells go to the terminal's size, and to its new size after
// a resize: cut, or filled out with blanks in the start's attribute.
TEST(kept_screen_host, the_screen_takes_the_terminals_size_again_at_a_redraw) {
  testing::pseudo_terminal pty(60, 20);
  recording_host h(::dup(pty.terminal), 0x1F);
  const screen s = numbered(80, 25);
  h.present(s);
  winsize larger = {};
  larger.ws_col = 100;
  larger.ws_row = 30;
  ASSERT_EQ(::ioctl(pty.terminal, TIOCSWINSZ, &larger), 0);
  h.present(s);  // the size is taken again at a redraw, not at each present
  h.redraw();
  ASSERT_EQ(h.draws.size(), 3u);
  EXPECT_EQ(h.draws[0].drawn, part_of(s, 0, 60, 20, 0x1F));
  EXPECT_EQ(h.draws[1].drawn, part_of(s, 0, 60, 20, 0x1F));
  const screen& redrawn = h.draws[2].drawn;
  ASSERT_EQ(redrawn.columns, 100);
  ASSERT_EQ(redrawn.rows, 30);
  EXPECT_EQ(part_of(redrawn, 0, 80, 25, 0x07), s) << "the cells where they were";
  EXPECT_EQ(redrawn.character(80, 0), ' ');
  EXPECT_EQ(redrawn.attribute(80, 0), 0x1F);
  EXPECT_EQ(redrawn.attribute(0, 25), 0x1F);
  EXPECT_EQ(h.draws[0].drawn.cursor_x, 5);
  EXPECT_EQ(redrawn.cursor_y, 3);
}

}  // namespace
}  // namespace nebhelp
