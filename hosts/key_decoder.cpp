#include "hosts/key_decoder.h"

#include <cstring>

#include "services/cp437.h"

namespace nebhelp {
namespace {

using state = key_decoder::state;

constexpr unsigned char esc = 0x1B;
constexpr std::size_t max_params = 16;

// PC scan codes of the keys without a character.
constexpr int f1 = 59, f11 = 133, f12 = 134, home = 71, up = 72, page_up = 73, left = 75,
              right = 77, end = 79, down = 80, page_down = 81, insert = 82, del = 83, back_tab = 15;

void scan(std::vector<int>& keys, int code) {
  keys.push_back(0);
  keys.push_back(code);
}

// Alt and a letter, digit or punctuation key gives 0 and that key's scan code.
void alt_key(unsigned char c, std::vector<int>& keys) {
  struct row {
    const char* keys;
    int first;
  };
  static constexpr row rows[] = {
      {"qwertyuiop[]", 16}, {"asdfghjkl;'`", 30}, {"\\zxcvbnm,./", 43}, {"1234567890-=", 120}};
  if (c >= 'A' && c <= 'Z') c = static_cast<unsigned char>(c - 'A' + 'a');
  if (c == 0) return;
  for (const row& r : rows)
    if (const char* p = std::strchr(r.keys, c)) return scan(keys, r.first + (p - r.keys));
}

// Cursor and editing keys by the final byte they share in CSI and SS3 forms.
int cursor_scan(unsigned char final) {
  switch (final) {
    case 'A':
      return up;
    case 'B':
      return down;
    case 'C':
      return right;
    case 'D':
      return left;
    case 'H':
      return home;
    case 'F':
      return end;
    case 'P':
    case 'Q':
    case 'R':
    case 'S':
      return f1 + (final - 'P');
    default:
      return 0;
  }
}

// ESC [ n ~ keys, as xterm, tmux, rxvt and the Linux console number them.
int tilde_scan(int n) {
  switch (n) {
    case 1:
    case 7:
      return home;
    case 2:
      return insert;
    case 3:
      return del;
    case 4:
    case 8:
      return end;
    case 5:
      return page_up;
    case 6:
      return page_down;
    case 11:
    case 12:
    case 13:
    case 14:
    case 15:
      return f1 + (n - 11);
    case 17:
    case 18:
    case 19:
    case 20:
    case 21:
      return f1 + 5 + (n - 17);
    case 23:
      return f11;
    case 24:
      return f12;
    default:
      return 0;
  }
}

// A complete CSI sequence; modifiers after ';' are ignored, so Ctrl-Up is Up.
void csi_key(const key_decoder& d, unsigned char final, std::vector<int>& keys) {
  if (d.overlong) return;
  int n = 0;
  for (char c : d.params) {
    if (c == ';') break;
    if (c < '0' || c > '9') return;        // private or intermediate bytes: reports, not keys
    if (n < 1000) n = n * 10 + (c - '0');  // no key has a larger number
  }
  int code = final == '~' ? tilde_scan(n) : final == 'Z' ? back_tab : cursor_scan(final);
  if (code) scan(keys, code);
}

void ss3_key(unsigned char final, std::vector<int>& keys) {
  if (final == 'M') return keys.push_back(13);  // keypad Enter
  if (int code = cursor_scan(final)) scan(keys, code);
}

// A decoded UTF-8 character: its PC code where the set has its glyph.
void utf8_key(char32_t c, std::vector<int>& keys) {
  if (c < 0x80) return;  // an overlong form of ASCII
  const unsigned char code = cp437_code(c);
  if (cp437_glyph(code) == c) keys.push_back(code);
}

void feed(key_decoder& d, unsigned char c, std::vector<int>& keys);

// A byte that cannot go on the sequence: the sequence is dropped, the byte starts afresh.
void restart(key_decoder& d, unsigned char c, std::vector<int>& keys) {
  d.at = state::ground;
  feed(d, c, keys);
}

void start(key_decoder& d, unsigned char c, std::vector<int>& keys) {
  if (c == esc) {
    d.at = state::escape;
  } else if (c == 127) {
    keys.push_back(8);  // Backspace, as the PC gives it
  } else if (c == 0) {
    scan(keys, 3);  // Ctrl-@
  } else if (c < 0x80) {
    keys.push_back(c);
  } else if (c >= 0xC2 && c <= 0xF4) {
    d.at = state::utf8;
    d.utf8_left = c < 0xE0 ? 1 : c < 0xF0 ? 2 : 3;
    d.code_point = c & (0x3F >> d.utf8_left);
  }  // other bytes cannot start a character and are dropped
}

void param_byte(key_decoder& d, unsigned char c) {
  if (d.params.size() < max_params)
    d.params += static_cast<char>(c);
  else
    d.overlong = true;
}

void feed(key_decoder& d, unsigned char c, std::vector<int>& keys) {
  switch (d.at) {
    case state::ground:
      return start(d, c, keys);
    case state::escape:
      d.params.clear();
      d.overlong = false;
      if (c == '[') {
        d.at = state::csi;
      } else if (c == 'O') {
        d.at = state::ss3;
      } else if (c == ']') {
        d.at = state::osc;
      } else if (c == esc) {
        keys.push_back(27);  // the first of two Escapes stands alone
      } else {
        d.at = state::ground;
        alt_key(c, keys);
      }
      return;
    case state::csi:
      if (d.params.empty() && !d.overlong && c == '[') {
        d.at = state::linux_function;
      } else if (c >= 0x20 && c <= 0x3F) {
        param_byte(d, c);
      } else if (c >= 0x40 && c <= 0x7E) {
        d.at = state::ground;
        csi_key(d, c, keys);
      } else {
        restart(d, c, keys);
      }
      return;
    case state::ss3:
      if (c >= 0x30 && c <= 0x3F) {
        param_byte(d, c);
      } else if (c >= 0x40 && c <= 0x7E) {
        d.at = state::ground;
        ss3_key(c, keys);
      } else {
        restart(d, c, keys);
      }
      return;
    case state::linux_function:  // the Linux console's F1 to F5: ESC [ [ A to E
      if (c >= 'A' && c <= 'E') {
        d.at = state::ground;
        scan(keys, f1 + (c - 'A'));
      } else if (c >= 0x20 && c < 0x7F) {
        d.at = state::ground;
      } else {
        restart(d, c, keys);
      }
      return;
    case state::osc:  // a string up to BEL or ESC \, such as a terminal's report
      if (c == 7)
        d.at = state::ground;
      else if (c == esc)
        d.at = state::osc_escape;
      else if (d.params.empty())
        d.params.push_back(c);  // content: no longer a lone Alt-]
      return;
    case state::osc_escape:
      d.at = c == '\\' ? state::ground : c == esc ? state::osc_escape : state::osc;
      return;
    case state::utf8:
      if ((c & 0xC0) != 0x80) return restart(d, c, keys);
      d.code_point = (d.code_point << 6) | (c & 0x3F);
      if (--d.utf8_left == 0) {
        d.at = state::ground;
        utf8_key(d.code_point, keys);
      }
      return;
  }
}

}  // namespace

void decode_keys(key_decoder& d, std::string_view bytes, long long now_ms, std::vector<int>& keys) {
  if (d.at != state::ground && now_ms - d.last_ms >= escape_timeout_ms) settle_keys(d, keys);
  for (char c : bytes)
    feed(d, static_cast<unsigned char>(c), keys);
  d.last_ms = now_ms;
}

int key_wait_ms(const key_decoder& d, long long now_ms) {
  if (d.at == state::ground) return -1;
  const long long left = d.last_ms + escape_timeout_ms - now_ms;
  return left > 0 ? static_cast<int>(left) : 0;
}

void settle_keys(key_decoder& d, std::vector<int>& keys) {
  const bool bare = d.params.empty() && !d.overlong;
  switch (d.at) {
    case state::escape:
      keys.push_back(27);
      break;
    case state::csi:
      if (bare) alt_key('[', keys);
      break;
    case state::ss3:
      if (bare) alt_key('o', keys);
      break;
    case state::osc:
      if (bare) alt_key(']', keys);
      break;
    default:
      break;  // a cut-off sequence or character is dropped
  }
  d.at = state::ground;
}

}  // namespace nebhelp
