// Turns the bytes that terminals send for key presses into PC key codes: a
// character's code, or 0 and then the scan code for a key without one. Pure:
// it is fed bytes and the time they came, so a lone Escape is told from the
// start of a sequence without a terminal.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace nebhelp {

// How long the rest of a sequence may take before its start counts on its own.
inline constexpr int escape_timeout_ms = 50;

// Whose keys the bytes are: the sequences that xterm and tmux send, or the
// Linux console's, which differ for its shifted function keys.
enum class key_table { xterm, linux_console };

// Where the decoder stands inside a key's bytes; private to the decoder but
// for the table, which the host sets.
struct key_decoder {
  key_table table = key_table::xterm;
  enum class state { ground, escape, csi, ss3, linux_function, osc, osc_escape, utf8 };
  state at = state::ground;
  bool escaped = false;   // an Escape came before the sequence's own: Alt, as rxvt sends it
  std::string params;     // a sequence's parameter and intermediate bytes so far
  bool overlong = false;  // more of them than any key sends
  char32_t code_point = 0;
  int utf8_left = 0;
  long long last_ms = 0;  // when the last byte came
};

// Feeds bytes that came at now_ms and appends the codes of the keys they
// complete. What was pending for the timeout or longer is settled first.
void decode_keys(key_decoder& d, std::string_view bytes, long long now_ms, std::vector<int>& keys);

// Milliseconds to wait for more bytes before settle_keys, or -1 with nothing pending.
int key_wait_ms(const key_decoder& d, long long now_ms);

// Gives the pending bytes their meaning alone, at the timeout or the end of
// input: a lone Escape is 27 and two are Alt-Escape, an Escape and '[', 'O'
// or ']' the Alt key of that character, a cut-off character cp437_unknown, a
// cut-off sequence nothing.
void settle_keys(key_decoder& d, std::vector<int>& keys);

}  // namespace nebhelp
