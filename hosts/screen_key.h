// What screen's F1 bindings run in the window, with no shell: the key asks
// the window's terminal where its cursor is (in copy mode, screen) and has
// screen open the help's window over it, handed the window's number, cursor
// and size.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace nebhelp {

// How long the window may take to answer the cursor report, or screen its
// questions, before the key does nothing.
inline constexpr int screen_key_timeout_ms = 500;

// Writes a cursor report's question on `out` and gives the answer that
// terminal `in` sends by the deadline, up to its "R" (whatever came when it
// ends otherwise). Echo and line editing are off meanwhile, and the signals
// that end a program wait, so the terminal is put back as it was found on
// every path.
std::string ask_cursor(int in, int out, long long deadline_ms);

// The handoff of window W, "W (x,y)/(columns,rows)" as screen's info tells
// it, from a terminal's answer to a cursor report ("ESC [ row ; column R")
// and its size; none for any other answer, or a cursor off the window.
std::optional<std::string> screen_key_handoff(int window, std::string_view report, int columns,
                                              int rows);

// The handoff of window W in copy mode, "W INFO MESSAGE": the first word of
// info's answer and the message of C-g, which tells the copy-mode cursor;
// none unless each is what screen gives and the cursor lies in the window.
std::optional<std::string> screen_copy_handoff(int window, std::string_view info,
                                               std::string_view message);

// What the help's window is to read the window's text from: the window's
// number, the pipe's name that screen writes the text to, and what the
// help is handed to find it (screen_pipe.h).
struct screen_text_handoff {
  int window = 0;
  std::string path, source;
};

// The words of screen's command that opens the help's window: `program`
// (the help) with --screen-window and the handoff, then the binding's
// options. With `text`, one command has screen write the window's hardcopy into
// the pipe first, then open the window, whose help is handed the pipe with
// --screen-text. screen reads a command's words again, so none when any word
// holds a character other than letters, digits and -_./:=+,; the handoff's
// blanks, parentheses and slash alone are screen's to read as they are
// (there screen parses the line, so the handoff goes in quotes, and none
// when it holds anything but digits and " (),/").
std::optional<std::vector<std::string>> screen_window_command(
    const std::string& program, const std::string& handoff, const std::vector<std::string>& options,
    const std::optional<screen_text_handoff>& text = std::nullopt);

// How long the key waits, once the window is asked for, for the help to take
// the window's text; past it the help asks screen for the text itself.
inline constexpr int screen_text_wait_ms = 1000;

// The binding's whole run: asks the cursor on standard input and output,
// or in copy mode asks screen for info and the message that C-g has just
// shown, then has screen open the window; out of copy mode, in the same
// command, screen writes the window's text into a pipe that the key holds
// until the help has taken it. 0 when the window was opened, 1 otherwise.
int run_screen_key(bool copy_mode, const std::vector<std::string>& options);

}  // namespace nebhelp
