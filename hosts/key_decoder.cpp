#include "hosts/key_decoder.h"

#include <cstring>

#include "services/cp437.h"

namespace nebhelp {
namespace {

using state = key_decoder::state;

constexpr unsigned char esc = 0x1B;
constexpr std::size_t max_params = 16;

// PC scan codes of the keys without a character.
constexpr int back_tab = 15, f1 = 59, f2 = 60, f3 = 61, f4 = 62, f5 = 63, f6 = 64, f7 = 65, f8 = 66,
              f9 = 67, f10 = 68, home = 71, up = 72, page_up = 73, left = 75, right = 77, end = 79,
              down = 80, page_down = 81, insert = 82, del = 83, f11 = 133, f12 = 134;

// A key as the decoder passes it on: a character's code, or scan(n) for a key
// that gives 0 and then n; 0 is no key.
constexpr int scan_key = 0x100;
constexpr int scan(int code) {
  return scan_key | code;
}

// The keys that escape sequences stand for, one row each, as terminal programs
// list them.
//
// Where a sequence ends is told by its syntax, not by the table: after ESC [
// or ESC O come parameter bytes, then one final byte from @ to ~. A sequence
// that begins a longer one, such as ESC or ESC [ 1, therefore waits for its
// next byte, and one that no row holds is swallowed whole. If
// escape_timeout_ms pass first, ESC alone is Escape, and ESC [, ESC O or ESC ]
// alone is Alt and that character (settle_keys).
//
// A complete sequence is matched by equal bytes once it is written plainly
// (sequence_key): the introducer, the first parameter as a decimal number
// without leading zeros (0, the default, left out) and the final byte. The
// modifier parameter after ';' is dropped, in first_parameter alone, so
// Ctrl-Up is Up; ESC O sequences keep no parameters at all. If no row has the
// number, the sequence is looked up again without it, since the 1 of a cursor
// key with a modifier (ESC [ 1 ; 5 A) only holds a place. So a row without a
// number stands for every number and a row with one (ESC [ 5 ~) for its own:
// the most specific row wins, which is where rows for a key with a modifier
// will fit.
struct key_row {
  std::string_view bytes;
  int key;
};

constexpr key_row key_rows[] = {
    // Cursor keys in normal and in application cursor mode.
    {"\x1b[A", scan(up)},
    {"\x1b[B", scan(down)},
    {"\x1b[C", scan(right)},
    {"\x1b[D", scan(left)},
    {"\x1b[H", scan(home)},
    {"\x1b[F", scan(end)},
    {"\x1bOA", scan(up)},
    {"\x1bOB", scan(down)},
    {"\x1bOC", scan(right)},
    {"\x1bOD", scan(left)},
    {"\x1bOH", scan(home)},
    {"\x1bOF", scan(end)},
    // F1 to F4 as xterm sends them, alone and (in CSI form) with a modifier.
    {"\x1bOP", scan(f1)},
    {"\x1bOQ", scan(f2)},
    {"\x1bOR", scan(f3)},
    {"\x1bOS", scan(f4)},
    {"\x1b[P", scan(f1)},
    {"\x1b[Q", scan(f2)},
    {"\x1b[R", scan(f3)},
    {"\x1b[S", scan(f4)},
    // ESC [ n ~ keys, as xterm, tmux, rxvt and the Linux console number them.
    {"\x1b[1~", scan(home)},
    {"\x1b[2~", scan(insert)},
    {"\x1b[3~", scan(del)},
    {"\x1b[4~", scan(end)},
    {"\x1b[5~", scan(page_up)},
    {"\x1b[6~", scan(page_down)},
    {"\x1b[7~", scan(home)},
    {"\x1b[8~", scan(end)},
    {"\x1b[11~", scan(f1)},
    {"\x1b[12~", scan(f2)},
    {"\x1b[13~", scan(f3)},
    {"\x1b[14~", scan(f4)},
    {"\x1b[15~", scan(f5)},
    {"\x1b[17~", scan(f6)},
    {"\x1b[18~", scan(f7)},
    {"\x1b[19~", scan(f8)},
    {"\x1b[20~", scan(f9)},
    {"\x1b[21~", scan(f10)},
    {"\x1b[23~", scan(f11)},
    {"\x1b[24~", scan(f12)},
    // The Linux console's F1 to F5.
    {"\x1b[[A", scan(f1)},
    {"\x1b[[B", scan(f2)},
    {"\x1b[[C", scan(f3)},
    {"\x1b[[D", scan(f4)},
    {"\x1b[[E", scan(f5)},
    // Shift-Tab, and keypad Enter in application keypad mode.
    {"\x1b[Z", scan(back_tab)},
    {"\x1bOM", 13},
};

int row_key(std::string_view bytes) {
  for (const key_row& r : key_rows)
    if (r.bytes == bytes) return r.key;
  return 0;
}

void give(int key, std::vector<int>& keys) {
  if (key & scan_key) {
    keys.push_back(0);
    keys.push_back(key & ~scan_key);
  } else if (key) {
    keys.push_back(key);
  }
}

// Alt and a letter, digit or punctuation key gives 0 and that key's scan code.
int alt_key(unsigned char c) {
  struct row {
    const char* keys;
    int first;
  };
  static constexpr row rows[] = {
      {"qwertyuiop[]", 16}, {"asdfghjkl;'`", 30}, {"\\zxcvbnm,./", 43}, {"1234567890-=", 120}};
  if (c >= 'A' && c <= 'Z') c = static_cast<unsigned char>(c - 'A' + 'a');
  if (c == 0) return 0;
  for (const row& r : rows)
    if (const char* p = std::strchr(r.keys, c)) return scan(r.first + static_cast<int>(p - r.keys));
  return 0;
}

// The number of a CSI sequence's first parameter, or -1 when a private or
// intermediate byte comes before the first ';': a report, not a key.
int first_parameter(std::string_view params) {
  int n = 0;
  for (char c : params) {
    if (c == ';') break;
    if (c < '0' || c > '9') return -1;
    if (n < 1000) n = n * 10 + (c - '0');  // no key has a larger number
  }
  return n;
}

// The key of a complete sequence: its row written plainly, else its row
// without the number.
int sequence_key(std::string_view introducer, int number, unsigned char final) {
  std::string plain(introducer);
  if (number) plain += std::to_string(number);
  plain += static_cast<char>(final);
  if (int key = row_key(plain)) return key;
  return number ? sequence_key(introducer, 0, final) : 0;
}

int csi_key(const key_decoder& d, unsigned char final) {
  const int n = d.overlong ? -1 : first_parameter(d.params);
  return n < 0 ? 0 : sequence_key("\x1b[", n, final);
}

// A decoded UTF-8 character: its PC code where the set has its glyph.
int utf8_key(char32_t c) {
  if (c < 0x80) return 0;  // an overlong form of ASCII
  const unsigned char code = cp437_code(c);
  return cp437_glyph(code) == c ? code : 0;
}

// The sequence or character is complete and gives its key, if any.
void complete(key_decoder& d, int key, std::vector<int>& keys) {
  d.at = state::ground;
  give(key, keys);
}

void feed(key_decoder& d, unsigned char c, std::vector<int>& keys);

// A byte that cannot go on the sequence: the sequence is dropped, the byte starts afresh.
void restart(key_decoder& d, unsigned char c, std::vector<int>& keys) {
  d.at = state::ground;
  feed(d, c, keys);
}

void param_byte(key_decoder& d, unsigned char c) {
  if (d.params.size() < max_params)
    d.params += static_cast<char>(c);
  else
    d.overlong = true;
}

void in_ground(key_decoder& d, unsigned char c, std::vector<int>& keys) {
  if (c == esc) {
    d.at = state::escape;
  } else if (c == 127) {
    keys.push_back(8);  // Backspace, as the PC gives it
  } else if (c == 0) {
    give(scan(3), keys);  // Ctrl-@
  } else if (c < 0x80) {
    keys.push_back(c);
  } else if (c >= 0xC2 && c <= 0xF4) {
    d.at = state::utf8;
    d.utf8_left = c < 0xE0 ? 1 : c < 0xF0 ? 2 : 3;
    d.code_point = c & (0x3F >> d.utf8_left);
  }  // other bytes cannot start a character and are dropped
}

void after_escape(key_decoder& d, unsigned char c, std::vector<int>& keys) {
  d.params.clear();
  d.overlong = false;
  if (c == '[')
    d.at = state::csi;
  else if (c == 'O')
    d.at = state::ss3;
  else if (c == ']')
    d.at = state::osc;
  else if (c == esc)
    keys.push_back(27);  // the first of two Escapes stands alone
  else
    complete(d, alt_key(c), keys);
}

void in_csi(key_decoder& d, unsigned char c, std::vector<int>& keys) {
  if (d.params.empty() && !d.overlong && c == '[')
    d.at = state::linux_function;
  else if (c >= 0x20 && c <= 0x3F)
    param_byte(d, c);
  else if (c >= 0x40 && c <= 0x7E)
    complete(d, csi_key(d, c), keys);
  else
    restart(d, c, keys);
}

void in_ss3(key_decoder& d, unsigned char c, std::vector<int>& keys) {
  if (c >= 0x30 && c <= 0x3F)
    param_byte(d, c);
  else if (c >= 0x40 && c <= 0x7E)
    complete(d, sequence_key("\x1bO", 0, c), keys);
  else
    restart(d, c, keys);
}

// ESC [ [ and one printable byte.
void in_linux_function(key_decoder& d, unsigned char c, std::vector<int>& keys) {
  if (c >= 0x20 && c < 0x7F)
    complete(d, sequence_key("\x1b[[", 0, c), keys);
  else
    restart(d, c, keys);
}

// A string up to BEL or ESC \, such as a terminal's report.
void in_osc(key_decoder& d, unsigned char c) {
  if (c == 7)
    d.at = state::ground;
  else if (c == esc)
    d.at = state::osc_escape;
  else if (d.params.empty())
    d.params.push_back(static_cast<char>(c));  // content: no longer a lone Alt-]
}

void in_osc_escape(key_decoder& d, unsigned char c) {
  d.at = c == '\\' ? state::ground : c == esc ? state::osc_escape : state::osc;
}

void in_utf8(key_decoder& d, unsigned char c, std::vector<int>& keys) {
  if ((c & 0xC0) != 0x80) return restart(d, c, keys);
  d.code_point = (d.code_point << 6) | (c & 0x3F);
  if (--d.utf8_left == 0) complete(d, utf8_key(d.code_point), keys);
}

void feed(key_decoder& d, unsigned char c, std::vector<int>& keys) {
  switch (d.at) {
    case state::ground:
      return in_ground(d, c, keys);
    case state::escape:
      return after_escape(d, c, keys);
    case state::csi:
      return in_csi(d, c, keys);
    case state::ss3:
      return in_ss3(d, c, keys);
    case state::linux_function:
      return in_linux_function(d, c, keys);
    case state::osc:
      return in_osc(d, c);
    case state::osc_escape:
      return in_osc_escape(d, c);
    case state::utf8:
      return in_utf8(d, c, keys);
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
      if (bare) give(alt_key('['), keys);
      break;
    case state::ss3:
      if (bare) give(alt_key('o'), keys);
      break;
    case state::osc:
      if (bare) give(alt_key(']'), keys);
      break;
    default:
      break;  // a cut-off sequence or character is dropped
  }
  d.at = state::ground;
}

}  // namespace nebhelp
