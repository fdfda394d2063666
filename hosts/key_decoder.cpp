#include "hosts/key_decoder.h"

#include <cstring>
#include <optional>

#include "services/cp437.h"

namespace nebhelp {
namespace {

using state = key_decoder::state;

constexpr unsigned char esc = 0x1B;
constexpr std::size_t max_params = 16;

// PC scan codes of the keys without a character.
constexpr int back_tab = 15, f1 = 59, f2 = 60, f3 = 61, f4 = 62, f5 = 63, f6 = 64, f7 = 65, f8 = 66,
              f9 = 67, f10 = 68, home = 71, up = 72, page_up = 73, left = 75, keypad_5 = 76,
              right = 77, end = 79, down = 80, page_down = 81, insert = 82, del = 83, f11 = 133,
              f12 = 134;

// A key as the decoder passes it on: a character's code, or scan(n) for a key
// that gives 0 and then n; 0 is no key. Inside the decoder a keypad key is
// keypad(c) until its modifiers are known: alone it gives its character c.
constexpr int scan_key = 0x100;
constexpr int scan(int code) {
  return scan_key | code;
}
constexpr int keypad_key = 0x200;
constexpr int keypad(int c) {
  return keypad_key | c;
}

// The modifier keys as terminals count them: the parameter after ';' is one
// more than the sum of these.
constexpr int shift = 1, alt = 2, ctrl = 4;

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
// parameters are read in parameters_of alone: the one after ';' (in ESC O
// sequences the only one) names the modifier keys held down, which
// with_modifiers turns into the PC's code for the key with them. If no row has
// the number, the sequence is looked up again without it, since the 1 of a
// cursor key with a modifier (ESC [ 1 ; 5 A) only holds a place. So a row
// without a number stands for every number and a row with one (ESC [ 5 ~) for
// its own. The rows of the host's table come before these.
//
// rxvt tells modifiers otherwise: by rows of their own (ESC [ a is Shift-Up),
// by the final byte of an ESC [ n ~ key (^ Ctrl, $ Shift, @ both), and, as
// PuTTY does, Alt by an Escape before the key's sequence (ESC ESC [ A).
struct key_row {
  std::string_view bytes;
  int key;
  int held = 0;  // the modifier keys that the sequence itself stands for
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
    // rxvt's cursor keys with Shift, then with Ctrl.
    {"\x1b[a", scan(up), shift},
    {"\x1b[b", scan(down), shift},
    {"\x1b[c", scan(right), shift},
    {"\x1b[d", scan(left), shift},
    {"\x1bOa", scan(up), ctrl},
    {"\x1bOb", scan(down), ctrl},
    {"\x1bOc", scan(right), ctrl},
    {"\x1bOd", scan(left), ctrl},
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
    // xterm's F13 to F35, which it counts as F1 to F12 with Shift, then with
    // Ctrl: a PC has no more keys, so they give those.
    {"\x1b[25~", scan(84)},
    {"\x1b[26~", scan(85)},
    {"\x1b[28~", scan(86)},
    {"\x1b[29~", scan(87)},
    {"\x1b[31~", scan(88)},
    {"\x1b[32~", scan(89)},
    {"\x1b[33~", scan(90)},
    {"\x1b[34~", scan(91)},
    {"\x1b[42~", scan(92)},
    {"\x1b[43~", scan(93)},
    {"\x1b[44~", scan(135)},
    {"\x1b[45~", scan(136)},
    {"\x1b[46~", scan(94)},
    {"\x1b[47~", scan(95)},
    {"\x1b[48~", scan(96)},
    {"\x1b[49~", scan(97)},
    {"\x1b[50~", scan(98)},
    {"\x1b[51~", scan(99)},
    {"\x1b[52~", scan(100)},
    {"\x1b[53~", scan(101)},
    {"\x1b[54~", scan(102)},
    {"\x1b[55~", scan(103)},
    {"\x1b[56~", scan(137)},
    // The Linux console's F1 to F5.
    {"\x1b[[A", scan(f1)},
    {"\x1b[[B", scan(f2)},
    {"\x1b[[C", scan(f3)},
    {"\x1b[[D", scan(f4)},
    {"\x1b[[E", scan(f5)},
    // Shift-Tab.
    {"\x1b[Z", scan(back_tab)},
    // The keypad: 5 without Num Lock, then in application keypad mode, where
    // its keys send their own sequences.
    {"\x1b[E", scan(keypad_5)},
    {"\x1b[G", scan(keypad_5)},
    {"\x1bOE", scan(keypad_5)},
    {"\x1bOp", '0'},
    {"\x1bOq", '1'},
    {"\x1bOr", '2'},
    {"\x1bOs", '3'},
    {"\x1bOt", '4'},
    {"\x1bOu", '5'},
    {"\x1bOv", '6'},
    {"\x1bOw", '7'},
    {"\x1bOx", '8'},
    {"\x1bOy", '9'},
    {"\x1bOn", '.'},
    {"\x1bOl", ','},
    {"\x1bOk", keypad('+')},
    {"\x1bOm", keypad('-')},
    {"\x1bOj", keypad('*')},
    {"\x1bOo", keypad('/')},
    {"\x1bOX", '='},
    {"\x1bOM", keypad(13)},
};

// The Linux console sends F11 to F20 for Shift-F1 to Shift-F10, and its own
// F11 and F12 keys send what its Shift-F1 and Shift-F2 do.
constexpr key_row linux_console_rows[] = {
    {"\x1b[23~", scan(84)}, {"\x1b[24~", scan(85)}, {"\x1b[25~", scan(86)}, {"\x1b[26~", scan(87)},
    {"\x1b[28~", scan(88)}, {"\x1b[29~", scan(89)}, {"\x1b[31~", scan(90)}, {"\x1b[32~", scan(91)},
    {"\x1b[33~", scan(92)}, {"\x1b[34~", scan(93)},
};

const key_row* row_of(key_table table, std::string_view bytes) {
  if (table == key_table::linux_console)
    for (const key_row& r : linux_console_rows)
      if (r.bytes == bytes) return &r;
  for (const key_row& r : key_rows)
    if (r.bytes == bytes) return &r;
  return nullptr;
}

// What the PC gives for a key with Shift, with Ctrl and with Alt; where more
// are held, Alt counts before Ctrl and Ctrl before Shift, as on the PC.
struct modified_row {
  int key, with_shift, with_ctrl, with_alt;
};

constexpr modified_row modified_rows[] = {
    {scan(f1), scan(84), scan(94), scan(104)},
    {scan(f2), scan(85), scan(95), scan(105)},
    {scan(f3), scan(86), scan(96), scan(106)},
    {scan(f4), scan(87), scan(97), scan(107)},
    {scan(f5), scan(88), scan(98), scan(108)},
    {scan(f6), scan(89), scan(99), scan(109)},
    {scan(f7), scan(90), scan(100), scan(110)},
    {scan(f8), scan(91), scan(101), scan(111)},
    {scan(f9), scan(92), scan(102), scan(112)},
    {scan(f10), scan(93), scan(103), scan(113)},
    {scan(f11), scan(135), scan(137), scan(139)},
    {scan(f12), scan(136), scan(138), scan(140)},
    {scan(home), scan(home), scan(119), scan(151)},
    {scan(up), scan(up), scan(141), scan(152)},
    {scan(page_up), scan(page_up), scan(132), scan(153)},
    {scan(left), scan(left), scan(115), scan(155)},
    {scan(keypad_5), '5', scan(143), scan(keypad_5)},
    {scan(right), scan(right), scan(116), scan(157)},
    {scan(end), scan(end), scan(117), scan(159)},
    {scan(down), scan(down), scan(145), scan(160)},
    {scan(page_down), scan(page_down), scan(118), scan(161)},
    {scan(insert), scan(insert), scan(146), scan(162)},
    {scan(del), scan(del), scan(147), scan(163)},
    {8, 8, 127, scan(14)},  // Backspace
    {9, scan(back_tab), scan(148), scan(165)},
    {13, 13, 10, scan(28)},  // Enter
    {27, 27, 27, scan(1)},
    {keypad('/'), '/', scan(149), scan(164)},
    {keypad('*'), '*', scan(150), scan(55)},
    {keypad('-'), '-', scan(142), scan(74)},
    {keypad('+'), '+', scan(144), scan(78)},
    {keypad(13), 13, 10, scan(166)},  // keypad Enter
};

void give(int key, std::vector<int>& keys) {
  if (key & scan_key) {
    keys.push_back(0);
    keys.push_back(key & ~scan_key);
  } else if (key) {
    keys.push_back(key);
  }
}

// Alt and a letter, digit or punctuation key, shifted or not, gives 0 and
// that key's scan code; so do Ctrl and Alt with a letter. Alt with any other
// character, such as Space, gives that character, as on the PC.
int alt_key(int c) {
  struct row {
    const char* keys;
    int first;
  };
  static constexpr row rows[] = {{"qwertyuiop[]", 16},  {"QWERTYUIOP{}", 16}, {"asdfghjkl;'`", 30},
                                 {"ASDFGHJKL:\"~", 30}, {"\\zxcvbnm,./", 43}, {"|ZXCVBNM<>?", 43},
                                 {"1234567890-=", 120}, {"!@#$%^&*()_+", 120}};
  const int letter = c >= 1 && c <= 26 ? c - 1 + 'a' : c;
  if (letter > 0 && letter < 0x80)
    for (const row& r : rows)
      if (const char* p = std::strchr(r.keys, letter))
        return scan(r.first + static_cast<int>(p - r.keys));
  return c;
}

// Ctrl and a character, where the terminal tells them apart (CSI u): the
// control code of the key, as the PC gives it, or the character.
int ctrl_key(int c) {
  if ((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z')) return c & 0x1F;
  switch (c) {
    case '@':
    case '2':
      return scan(3);
    case '[':
      return 27;
    case '\\':
      return 28;
    case ']':
      return 29;
    case '^':
    case '6':
      return 30;
    case '-':
    case '_':
      return 31;
    default:
      return c;
  }
}

// The modifier keys that a sequence's parameter names.
int held_keys(int modifier_parameter) {
  return modifier_parameter > 1 ? (modifier_parameter - 1) & (shift | alt | ctrl) : 0;
}

// The key with the modifier keys held down.
int with_modifiers(int key, int held) {
  if (held)
    for (const modified_row& r : modified_rows)
      if (r.key == key) return held & alt ? r.with_alt : held & ctrl ? r.with_ctrl : r.with_shift;
  key &= ~keypad_key;  // the PC gives the other keypad keys as the characters they show
  if (!held || key & scan_key) return key;
  if (held & alt) return alt_key(key);
  if (held & ctrl) return ctrl_key(key);
  return key >= 'a' && key <= 'z' ? key - 'a' + 'A' : key;
}

// The key of a byte that is a key of its own.
int byte_key(unsigned char c) {
  if (c == 127) return 8;      // Backspace, as the PC gives it
  if (c == 0) return scan(3);  // Ctrl-@
  return c;
}

// A sequence's parameters: up to three numbers, 0 where left out; none when a
// private or intermediate byte marks a report, not a key. After ':' come
// details of a parameter that no key here needs.
struct key_parameters {
  int number[3] = {0, 0, 0};
  int count = 0;
};

std::optional<key_parameters> parameters_of(std::string_view params) {
  key_parameters p;
  bool detail = false;
  for (char c : params) {
    if (c == ';') {
      ++p.count;
      detail = false;
    } else if (c == ':') {
      detail = true;
    } else if (c < '0' || c > '9') {
      return std::nullopt;
    } else if (!detail && p.count < 3 && p.number[p.count] < 10'000'000) {
      p.number[p.count] = p.number[p.count] * 10 + (c - '0');  // no key has a larger number
    }
  }
  p.count = params.empty() ? 0 : p.count + 1;
  return p;
}

// The row of a complete sequence: its row written plainly, else its row
// without the number; none when neither is in the table.
const key_row* sequence_row(key_table table, std::string_view introducer, int number,
                            unsigned char final) {
  std::string plain(introducer);
  if (number) plain += std::to_string(number);
  plain += static_cast<char>(final);
  if (const key_row* r = row_of(table, plain)) return r;
  return number ? sequence_row(table, introducer, 0, final) : nullptr;
}

// The key of a row with the modifier keys held besides its own; no key for no row.
int row_key(const key_row* r, int held) {
  return r ? with_modifiers(r->key, r->held | held) : 0;
}

// Alt, where an Escape came before the sequence.
int held_by_prefix(const key_decoder& d) {
  return d.escaped ? alt : 0;
}

// A decoded UTF-8 character: its PC code where the set has its glyph, and
// cp437_unknown for one it lacks, so that the press still counts.
int utf8_key(char32_t c) {
  const bool valid = c >= 0x80 && c <= 0x10FFFF && (c < 0xD800 || c > 0xDFFF);
  return valid ? cp437_code(c) : cp437_unknown;
}

// A key that a terminal reports by its character's number and the modifier
// keys (CSI u, and xterm's ESC [ 27 ; modifier ; number ~).
int character_key(int code, int held) {
  return with_modifiers(code < 0x80 ? byte_key(static_cast<unsigned char>(code))
                                    : utf8_key(static_cast<char32_t>(code)),
                        held);
}

// The modifier keys that rxvt names by the final byte of an ESC [ n ~ key, or
// -1 for another final byte.
int rxvt_held(unsigned char final) {
  return final == '^' ? ctrl : final == '$' ? shift : final == '@' ? ctrl | shift : -1;
}

// rxvt's ESC [ n $ ends at the '$', which in other sequences comes before their final byte.
bool ends_rxvt_key(const key_decoder& d, unsigned char c) {
  return c == '$' && !d.params.empty() && !d.overlong &&
         d.params.find_first_not_of("0123456789") == std::string::npos;
}

int csi_key(const key_decoder& d, unsigned char final) {
  const auto p = d.overlong ? std::nullopt : parameters_of(d.params);
  if (!p) return 0;
  const int* n = p->number;
  const int prefix = held_by_prefix(d);
  if (final == 'u' && p->count >= 1) return character_key(n[0], held_keys(n[1]) | prefix);
  if (final == '~' && n[0] == 27 && p->count == 3)
    return character_key(n[2], held_keys(n[1]) | prefix);
  if (rxvt_held(final) >= 0 && p->count == 1 && n[0])
    return row_key(sequence_row(d.table, "\x1b[", n[0], '~'), rxvt_held(final) | prefix);
  return row_key(sequence_row(d.table, "\x1b[", n[0], final), held_keys(n[1]) | prefix);
}

int ss3_key(const key_decoder& d, unsigned char final) {
  const auto p = d.overlong ? std::nullopt : parameters_of(d.params);
  return p ? row_key(sequence_row(d.table, "\x1bO", 0, final),
                     held_keys(p->number[0]) | held_by_prefix(d))
           : 0;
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
    d.escaped = false;
  } else if (c < 0x80) {
    give(byte_key(c), keys);
  } else if (c >= 0xC2 && c <= 0xF4) {
    d.at = state::utf8;
    d.utf8_left = c < 0xE0 ? 1 : c < 0xF0 ? 2 : 3;
    d.code_point = c & (0x3F >> d.utf8_left);
  } else {
    keys.push_back(cp437_unknown);  // starts no character, yet was typed
  }
}

// Two Escapes that no sequence follows are Alt-Escape; the byte after them,
// a third Escape too, starts afresh.
void escaped_alone(key_decoder& d, unsigned char c, std::vector<int>& keys) {
  give(with_modifiers(27, alt), keys);
  if (c == esc)
    d.escaped = false;
  else
    restart(d, c, keys);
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
  else if (d.escaped)
    escaped_alone(d, c, keys);
  else if (c == esc)
    d.escaped = true;  // Alt and the key whose sequence follows, or Alt-Escape
  else if (c >= 0x80)
    restart(d, c, keys);  // Alt with a character the PC has no Alt code for
  else
    complete(d, with_modifiers(byte_key(c), alt), keys);
}

void in_csi(key_decoder& d, unsigned char c, std::vector<int>& keys) {
  if (d.params.empty() && !d.overlong && c == '[')
    d.at = state::linux_function;
  else if ((c >= 0x40 && c <= 0x7E) || ends_rxvt_key(d, c))
    complete(d, csi_key(d, c), keys);
  else if (c >= 0x20 && c <= 0x3F)
    param_byte(d, c);
  else
    restart(d, c, keys);
}

void in_ss3(key_decoder& d, unsigned char c, std::vector<int>& keys) {
  if (c >= 0x30 && c <= 0x3F)
    param_byte(d, c);
  else if (c >= 0x40 && c <= 0x7E)
    complete(d, ss3_key(d, c), keys);
  else
    restart(d, c, keys);
}

// ESC [ [ and one printable byte.
void in_linux_function(key_decoder& d, unsigned char c, std::vector<int>& keys) {
  if (c >= 0x20 && c < 0x7F)
    complete(d, row_key(sequence_row(d.table, "\x1b[[", 0, c), held_by_prefix(d)), keys);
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
  if ((c & 0xC0) != 0x80) {
    keys.push_back(cp437_unknown);  // the cut-off character was a press all the same
    return restart(d, c, keys);
  }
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
      give(with_modifiers(27, held_by_prefix(d)), keys);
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
    case state::utf8:
      keys.push_back(cp437_unknown);
      break;
    default:
      break;  // a cut-off sequence is dropped
  }
  d.at = state::ground;
}

}  // namespace nebhelp
