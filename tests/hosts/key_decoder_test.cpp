// The key decoder: the bytes that xterm, tmux and the Linux console send, with
// their timing, and the PC key codes they give: the PC's own codes for keys
// with Shift, Ctrl and Alt, and one code for every press.
#include "hosts/key_decoder.h"

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <utility>
#include <vector>

namespace nebhelp {
namespace {

// One read of input and the time it is handed over. The clock is the test's own, so just the gaps
// between chunks count: with ESC at 0, "[A" at 10 still completes the up arrow, while "[A" at 100
// comes too late and gives the three keys 27, '[' and 'A'.
struct chunk {
  long long at_ms;
  std::string bytes;
};

// One row of the table. The rows are brace-initialised by position, so the order of the fields is
// part of every row, and the table comes last with a default so that rows for xterm can leave it
// out.
struct key_case {
  // gtest makes the test's name from this, so in the table it must be unique and hold just
  // letters, digits and underscores.
  const char* name;
  std::vector<chunk> input;
  bool then_quiet;  // the timeout passes after the last chunk
  // The codes in the order they come out. A key without a character takes two entries, a 0 and
  // then its scan code, so {0, 72} is one press and {0, 1, 'x'} is two.
  std::vector<int> keys;
  key_table table = key_table::xterm;
};

// Case names, not bytes, in test listings.
void PrintTo(const key_case& c, std::ostream* os) {
  *os << c.name;
}

// Feeds all chunks to one decoder, so that what a chunk leaves unfinished is still there when the
// next arrives. Codes are appended to a single list, which therefore shows the order across chunks
// but not which chunk gave which key.
std::vector<int> decode(const key_case& c) {
  key_decoder d;
  d.table = c.table;
  std::vector<int> keys;
  for (const chunk& k : c.input)
    decode_keys(d, k.bytes, k.at_ms, keys);
  // Settling stands in for the timeout, with no clock involved. Without it a sequence still open
  // at the end gives nothing: a lone ESC yields {} when then_quiet is false and {27} when it is
  // true.
  if (c.then_quiet) settle_keys(d, keys);
  return keys;
}

// Nothing is shared between the rows: each one gets its own decoder inside decode().
class key_cases : public ::testing::TestWithParam<key_case> {};

TEST_P(key_cases, give_pc_codes) {
  EXPECT_EQ(decode(GetParam()), GetParam().keys);
}

// The two-entry codes of the cursor keys, named because many rows expect them in several
// encodings.
const std::vector<int> up = {0, 72}, down = {0, 80}, right = {0, 77}, left = {0, 75},
                       home = {0, 71}, end = {0, 79};

// Puts the parts end to end in one flat list, the shape that decode() returns: join({up, left}) is
// {0, 72, 0, 75}.
std::vector<int> join(std::initializer_list<std::vector<int>> parts) {
  std::vector<int> out;
  for (const auto& p : parts)
    out.insert(out.end(), p.begin(), p.end());
  return out;
}

// In a CSI sequence the modifier parameter is 1 plus Shift 1, Alt 2 and Ctrl 4. So "\x1b[1;7P" is
// F1 with Alt and Ctrl, and 104, the code for Alt, shows that Alt wins; 65 has none of the three
// bits and gives the plain 59. Escapes pair up from the left: in ESC ESC x ESC ESC ESC the pairs
// give 0, 1 each and the last ESC, left alone, gives 27 once settled. Literals such as "\x1b" "a"
// are split because a hex escape would otherwise take the following hex digit as its own.
INSTANTIATE_TEST_SUITE_P(
    keys, key_cases,
    ::testing::Values(
        key_case{"printable_ascii", {{0, "aZ~ 5"}}, false, {'a', 'Z', '~', ' ', '5'}},
        key_case{"controls_as_they_come", {{0, "\r\t\x03\x01\n"}}, false, {13, 9, 3, 1, 10}},
        key_case{"delete_and_ctrl_h_are_backspace", {{0, "\x7f\b"}}, false, {8, 8}},
        key_case{"nul_is_ctrl_at", {{0, std::string(1, '\0')}}, false, {0, 3}},
        key_case{"lone_escape_after_timeout", {{0, "\x1b"}}, true, {27}},
        key_case{"escape_waits_for_more", {{0, "\x1b"}}, false, {}},
        key_case{
            "slow_bytes_after_escape_are_keys", {{0, "\x1b"}, {100, "[A"}}, false, {27, '[', 'A'}},
        key_case{"sequence_split_within_timeout", {{0, "\x1b"}, {10, "[A"}}, false, up},
        key_case{"two_escapes_apart", {{0, "\x1b"}, {100, "\x1b"}}, true, {27, 27}},
        key_case{"two_escapes_at_once_are_alt_escape", {{0, "\x1b\x1b"}}, true, {0, 1}},
        key_case{"alt_escape_then_what_follows",
                 {{0, "\x1b\x1bx\x1b\x1b\x1b"}},
                 true,
                 {0, 1, 'x', 0, 1, 27}},
        key_case{"escape_before_a_sequence_is_alt_as_rxvt_and_putty_send_it",
                 {{0, "\x1b\x1b[A\x1b\x1bOA\x1b\x1b[11~\x1b\x1b[3~\x1b\x1b[1;5D\x1b\x1bOa"}},
                 false,
                 {0, 152, 0, 152, 0, 104, 0, 163, 0, 155, 0, 152}},
        key_case{"rxvt_cursor_keys_with_shift_and_ctrl",
                 {{0, "\x1b[a\x1b[b\x1b[c\x1b[d\x1bOa\x1bOb\x1bOc\x1bOd"}},
                 false,
                 join({up, down, right, left, {0, 141, 0, 145, 0, 116, 0, 115}})},
        key_case{"rxvt_ctrl_keys_end_in_caret",
                 {{0, "\x1b[7^\x1b[8^\x1b[5^\x1b[3^\x1b[2^\x1b[11^\x1b[24^"}},
                 false,
                 {0, 119, 0, 117, 0, 132, 0, 147, 0, 146, 0, 94, 0, 138}},
        key_case{"rxvt_shift_keys_end_in_dollar",
                 {{0, "\x1b[7$\x1b[3$\x1b[12$\x1b[23$\x1b[24$"}},
                 false,
                 {0, 71, 0, 83, 0, 85, 0, 135, 0, 136}},
        key_case{
            "rxvt_ctrl_shift_keys_end_in_at", {{0, "\x1b[11@\x1b[5@"}}, false, {0, 94, 0, 132}},
        key_case{"xterm_arrows",
                 {{0, "\x1b[A\x1b[B\x1b[C\x1b[D"}},
                 false,
                 join({up, down, right, left})},
        key_case{"application_arrows", {{0, "\x1bOA\x1bOD"}}, false, join({up, left})},
        key_case{"home_and_end_in_every_form",
                 {{0, "\x1b[H\x1b[F\x1b[1~\x1b[4~\x1b[7~\x1b[8~\x1bOH\x1bOF"}},
                 false,
                 join({home, end, home, end, home, end, home, end})},
        key_case{"editing_keys",
                 {{0, "\x1b[2~\x1b[3~\x1b[5~\x1b[6~"}},
                 false,
                 {0, 82, 0, 83, 0, 73, 0, 81}},
        key_case{"f1_to_f4_xterm",
                 {{0, "\x1bOP\x1bOQ\x1bOR\x1bOS"}},
                 false,
                 {0, 59, 0, 60, 0, 61, 0, 62}},
        key_case{"f1_to_f5_rxvt", {{0, "\x1b[11~\x1b[15~"}}, false, {0, 59, 0, 63}},
        key_case{"f5_to_f12",
                 {{0, "\x1b[15~\x1b[17~\x1b[18~\x1b[19~\x1b[20~\x1b[21~\x1b[23~\x1b[24~"}},
                 false,
                 {0, 63, 0, 64, 0, 65, 0, 66, 0, 67, 0, 68, 0, 133, 0, 134}},
        key_case{"linux_console_f1_to_f5", {{0, "\x1b[[A\x1b[[E"}}, false, {0, 59, 0, 63}},
        key_case{"f1_to_f4_with_shift_ctrl_alt",
                 {{0, "\x1b[1;2P\x1b[1;5Q\x1b[1;3R\x1b[1;2S\x1bO2P\x1bO5S"}},
                 false,
                 {0, 84, 0, 95, 0, 106, 0, 87, 0, 84, 0, 97}},
        key_case{"f5_to_f10_with_shift_ctrl_alt",
                 {{0, "\x1b[15;2~\x1b[17;5~\x1b[18;3~\x1b[21;2~\x1b[21;5~\x1b[21;3~"}},
                 false,
                 {0, 88, 0, 99, 0, 110, 0, 93, 0, 103, 0, 113}},
        key_case{"f11_f12_with_shift_ctrl_alt",
                 {{0, "\x1b[23;2~\x1b[24;2~\x1b[23;5~\x1b[24;5~\x1b[23;3~\x1b[24;3~"}},
                 false,
                 {0, 135, 0, 136, 0, 137, 0, 138, 0, 139, 0, 140}},
        key_case{"ctrl_cursor_keys",
                 {{0, "\x1b[1;5D\x1b[1;5C\x1b[1;5F\x1b[6;5~\x1b[1;5H\x1b[5;5~\x1bO5A"}},
                 false,
                 {0, 115, 0, 116, 0, 117, 0, 118, 0, 119, 0, 132, 0, 141}},
        key_case{"alt_cursor_keys", {{0, "\x1b[1;3A\x1b[3;3~"}}, false, {0, 152, 0, 163}},
        key_case{"alt_over_ctrl_over_shift",
                 {{0, "\x1b[1;7P\x1b[1;6P\x1b[1;8P\x1b[1;65P"}},
                 false,
                 {0, 104, 0, 94, 0, 104, 0, 59}},
        key_case{"shift_keeps_cursor_and_editing_keys",
                 {{0, "\x1b[1;2A\x1b[2;2~\x1b[3;2~"}},
                 false,
                 {0, 72, 0, 82, 0, 83}},
        key_case{"xterm_f13_to_f35_as_shift_and_ctrl_f_keys",
                 {{0, "\x1b[25~\x1b[34~\x1b[42~\x1b[45~\x1b[46~\x1b[56~"}},
                 false,
                 {0, 84, 0, 91, 0, 92, 0, 136, 0, 94, 0, 137}},
        key_case{"shift_tab", {{0, "\x1b[Z"}}, false, {0, 15}},
        key_case{"keypad_in_application_mode",
                 {{0, "\x1bOp\x1bOu\x1bOy\x1bOn\x1bOk\x1bOm\x1bOj\x1bOo\x1bOM"}},
                 false,
                 {'0', '5', '9', '.', '+', '-', '*', '/', 13}},
        key_case{"keypad_signs_and_enter_with_ctrl_and_alt",
                 {{0,
                   "\x1bO5o\x1bO3o\x1bO5j\x1bO3j\x1bO5m\x1bO3m\x1bO5k\x1bO3k\x1bO5M\x1bO3M"
                   "\x1bO2o\x1b\x1bOo\x1b\x1bOM"}},
                 false,
                 {0, 149, 0, 164, 0,  150, 0,   55,  0, 142, 0, 74,
                  0, 144, 0, 78,  10, 0,   166, '/', 0, 164, 0, 166}},
        key_case{"keypad_5_without_num_lock",
                 {{0, "\x1b[E\x1b[G\x1bOE\x1b[1;5E"}},
                 false,
                 {0, 76, 0, 76, 0, 76, 0, 143}},
        key_case{"unknown_sequences_swallowed_whole",
                 {{0,
                   "\x1b[200~\x1b[?1;2c\x1b[<0;3;4M\x1b[99~\x1bOz\x1b[[Z\x1b[u\x1b[27;5~\x1b[?1;2$y"
                   "\x1b[9^\x1b[^x"}},
                 false,
                 {'x'}},
        key_case{"strings_swallowed_to_their_end",
                 {{0, "\x1b]11;rgb:0000/0000/0000\a\x1b]52;c;aGk=\x1b\\y"}},
                 false,
                 {'y'}},
        key_case{"overlong_sequence_swallowed",
                 {{0, "\x1b[" + std::string(40, '1') + "~y"}},
                 false,
                 {'y'}},
        key_case{"cut_off_sequence_gives_nothing", {{0, "\x1b[1;"}, {200, "q"}}, false, {'q'}},
        key_case{"alt_letter_and_digit",
                 {{0,
                   "\x1b"
                   "a"},
                  {1,
                   "\x1bZ\x1b"
                   "1"}},
                 false,
                 {0, 30, 0, 44, 0, 120}},
        key_case{"alt_with_enter_backspace_space_tab",
                 {{0, "\x1b\r\x1b\x7f\x1b\b\x1b \x1b\t"}},
                 false,
                 {0, 28, 0, 14, 0, 14, ' ', 0, 165}},
        key_case{"alt_with_shifted_keys_and_ctrl_letters",
                 {{0, "\x1b!\x1b?\x1b{\x1b\x01"}},
                 false,
                 {0, 120, 0, 53, 0, 26, 0, 30}},
        key_case{"alt_with_a_character_without_alt_code", {{0, "\x1b\xc3\xa9"}}, false, {0x82}},
        key_case{"csi_u_characters_with_modifiers",
                 {{0, "\x1b[99;5u\x1b[97;3u\x1b[97;2u\x1b[64;5u\x1b[91;5u\x1b[49;5u\x1b[97u"}},
                 false,
                 {3, 0, 30, 'A', 0, 3, 27, '1', 'a'}},
        key_case{"csi_u_enter_tab_backspace_escape",
                 {{0, "\x1b[13;5u\x1b[13;3u\x1b[9;2u\x1b[9;5u\x1b[127;3u\x1b[127;5u\x1b[27;3u"}},
                 false,
                 {10, 0, 28, 0, 15, 0, 148, 0, 14, 127, 0, 1}},
        key_case{
            "csi_u_beyond_ascii", {{0, "\x1b[233u\x1b[8364u\x1b[57399u"}}, false, {0x82, 254, 254}},
        key_case{"csi_u_details_after_colon", {{0, "\x1b[97:65;2u"}}, false, {'A'}},
        key_case{"xterm_modify_other_keys",
                 {{0, "\x1b[27;5;99~\x1b[27;2;13~\x1b[27;3;127~"}},
                 false,
                 {3, 13, 0, 14}},
        key_case{"alt_bracket_after_timeout", {{0, "\x1b["}}, true, {0, 26}},
        key_case{"utf8_to_pc_codes", {{0, "é☺░"}}, false, {0x82, 0x01, 0xB0}},
        key_case{"utf8_split_within_timeout", {{0, "\xc3"}, {5, "\xa9"}}, false, {0x82}},
        key_case{"characters_the_pc_lacks_give_one_code_each",
                 {{0, "€Д漢😀z"}},
                 false,
                 {254, 254, 254, 254, 'z'}},
        key_case{"broken_utf8_a_code_for_each_press",
                 {{0, "\xc3(\x80\xff\xe9!"}},
                 false,
                 {254, '(', 254, 254, 254, '!'}},
        key_case{"cut_off_character_after_timeout", {{0, "\xe2\x82"}}, true, {254}},
        key_case{
            "linux_console_shift_f1_to_f10",
            {{0,
              "\x1b[23~\x1b[24~\x1b[25~\x1b[26~\x1b[28~\x1b[29~\x1b[31~\x1b[32~\x1b[33~\x1b[34~"}},
            false,
            {0, 84, 0, 85, 0, 86, 0, 87, 0, 88, 0, 89, 0, 90, 0, 91, 0, 92, 0, 93},
            key_table::linux_console},
        key_case{"linux_console_other_keys_as_xterm",
                 {{0, "\x1b[[A\x1b[21~\x1b[G\x1b[3~"}},
                 false,
                 {0, 59, 0, 68, 0, 76, 0, 83},
                 key_table::linux_console},
        key_case{"sequence_broken_by_a_control", {{0, "\x1b[1\r"}}, false, {13}}),
    [](const auto& info) { return std::string(info.param.name); });

// Keys that terminals send in more than one form, or number past the PC's
// keys: each sequence of a family must give what the form it stands for gives,
// so the expectations come from the terminals, not from the decoder's rows.
std::vector<int> decode_one(const std::string& bytes, key_table table) {
  // Each call starts from a fresh decoder, so no sequence can lean on the one before. It settles
  // at the end, so a form that is left open shows up as whatever keys it settles to. The empty
  // name and key list are placeholders that decode() does not read.
  return decode(key_case{"", {{0, bytes}}, true, {}, table});
}

// xterm's F1 to F12 with the modifier parameter m (1: none), as xterm sends them.
std::vector<std::string> xterm_f_keys(int m) {
  // Without a modifier the whole parameter goes, semicolon included, rather than being sent as
  // ";1". For m = 2 this is ";2".
  const std::string held = m == 1 ? "" : ";" + std::to_string(m);
  std::vector<std::string> out;
  // F1 to F4 change their shape with a modifier: F1 is "\x1bOP" for m = 1 but "\x1b[1;2P" for m =
  // 2, where the 1 is there just to hold the first parameter's place.
  for (char c : std::string("PQRS"))
    out.push_back(m == 1 ? std::string("\x1bO") + c : "\x1b[1" + held + c);
  // F5 to F12. The numbers skip 16 and 22, so they can't be counted up from 15. With the four
  // above this makes twelve entries in key order, entry i being F(i + 1), which the families below
  // rely on.
  for (int n : {15, 17, 18, 19, 20, 21, 23, 24})
    out.push_back("\x1b[" + std::to_string(n) + held + "~");
  return out;
}

// Keeps the order given, since the test pairs the result with another list by position:
// numbered({25, 26}) is "\x1b[25~" and "\x1b[26~".
std::vector<std::string> numbered(std::initializer_list<int> numbers) {
  std::vector<std::string> out;
  for (int n : numbers)
    out.push_back("\x1b[" + std::to_string(n) + "~");
  return out;
}

// Cuts a list to its first n, for families that cover fewer keys than xterm_f_keys() makes. n must
// not exceed the size, because resize() would then fill up with empty strings, which stand for no
// key.
std::vector<std::string> first(std::vector<std::string> v, std::size_t n) {
  v.resize(n);
  return v;
}

// One sequence for each character of finals, in their order: prefixed("\x1b[", "PQ") gives
// "\x1b[P" and "\x1b[Q".
std::vector<std::string> prefixed(const char* prefix, const char* finals) {
  std::vector<std::string> out;
  for (const char* f = finals; *f; ++f)
    out.push_back(prefix + std::string(1, *f));
  return out;
}

// sent[i] and same_as[i] must be the same key in two encodings, so both lists have to be in the
// same order and of the same length.
struct same_keys_case {
  const char* name;
  std::vector<std::string> sent;
  std::vector<std::string> same_as;
  // Used for both sides of the comparison. The families below all leave it at xterm, the Linux
  // console's F1 to F5 included.
  key_table table = key_table::xterm;
};

// gtest finds this by the argument's type, so it has to stay in the namespace of same_keys_case.
void PrintTo(const same_keys_case& c, std::ostream* os) {
  *os << c.name;
}

// Like key_cases, it holds no state; it is a type of its own because its parameter is a whole
// family, not one input.
class same_keys : public ::testing::TestWithParam<same_keys_case> {};

TEST_P(same_keys, give_what_the_form_they_stand_for_gives) {
  const same_keys_case& c = GetParam();
  // Must stop the test, not just note a failure: the loop runs over sent and indexes same_as with
  // the same i, so a shorter same_as would be read past its end.
  ASSERT_EQ(c.sent.size(), c.same_as.size());
  // The codes given so far in this family. Comparing the two forms can't show that two different
  // keys have fallen together, since both forms could give the same wrong code; this set can.
  std::set<std::vector<int>> seen;
  for (std::size_t i = 0; i < c.sent.size(); ++i) {
    // Counts from 1, so in the families that start at F1 the number in a failure message is that
    // of the function key.
    SCOPED_TRACE(testing::Message() << "key " << i + 1 << " of the family");
    const std::vector<int> keys = decode_one(c.sent[i], c.table);
    // Two forms that are both swallowed would compare equal, so an empty result has to fail by
    // itself.
    EXPECT_FALSE(keys.empty());
    EXPECT_EQ(keys, decode_one(c.same_as[i], c.table));
    // insert() reports false in second when the codes were already in the set.
    EXPECT_TRUE(seen.insert(keys).second) << "two keys of the family give the same code";
  }
}

// Each row pairs two lists by position. In the first, "\x1b[25~" stands against "\x1b[1;2P", and
// both must give Shift-F1, which is 0, 84. The numbers have gaps there (27, 30 and 35 to 41 are
// not in it), so they are written out. The Ctrl family has eleven numbers, 46 to 56, and so takes
// eleven of the twelve F keys. In the last row each final letter must line up with its character:
// 'p' with "0", 'l' with ",", 'X' with "=", 'M' with "\r".
INSTANTIATE_TEST_SUITE_P(
    families, same_keys,
    ::testing::Values(same_keys_case{"xterm_f13_to_f24_are_f1_to_f12_with_shift",
                                     numbered({25, 26, 28, 29, 31, 32, 33, 34, 42, 43, 44, 45}),
                                     xterm_f_keys(2)},
                      same_keys_case{"xterm_f25_to_f35_are_f1_to_f11_with_ctrl",
                                     numbered({46, 47, 48, 49, 50, 51, 52, 53, 54, 55, 56}),
                                     first(xterm_f_keys(5), 11)},
                      same_keys_case{"rxvt_numbered_f1_to_f12",
                                     numbered({11, 12, 13, 14, 15, 17, 18, 19, 20, 21, 23, 24}),
                                     xterm_f_keys(1)},
                      same_keys_case{"linux_console_f1_to_f5", prefixed("\x1b[[", "ABCDE"),
                                     first(xterm_f_keys(1), 5)},
                      same_keys_case{"csi_f1_to_f4_without_a_modifier", prefixed("\x1b[", "PQRS"),
                                     first(xterm_f_keys(1), 4)},
                      same_keys_case{"application_cursor_keys", prefixed("\x1bO", "ABCDHF"),
                                     prefixed("\x1b[", "ABCDHF")},
                      same_keys_case{"application_keypad_gives_the_characters_on_its_keys",
                                     prefixed("\x1bO", "pqrstuvwxynlXkmjoM"),
                                     {"0", "1", "2", "3", "4", "5", "6", "7", "8", "9", ".", ",",
                                      "=", "+", "-", "*", "/", "\r"}}),
    [](const auto& info) { return std::string(info.param.name); });

// The time is passed in, so the test runs without sleeping. key_wait_ms() tells three states
// apart: -1 when nothing is pending, a positive rest while the timeout runs, and 0 once it is
// over.
TEST(key_decoder, waits_out_the_escape_timeout) {
  key_decoder d;
  std::vector<int> keys;
  EXPECT_EQ(key_wait_ms(d, 0), -1);
  // Starting at 1000 rather than 0 shows that the wait is counted from when the bytes came.
  decode_keys(d, "\x1b", 1000, keys);
  EXPECT_EQ(key_wait_ms(d, 1000), escape_timeout_ms);
  // Asking again doesn't start the wait afresh: 30 ms after the ESC, 30 ms less are left.
  EXPECT_EQ(key_wait_ms(d, 1030), escape_timeout_ms - 30);
  // Long past the timeout the rest stops at 0; a negative number could be taken for the -1 that
  // means there is nothing to wait for.
  EXPECT_EQ(key_wait_ms(d, 2000), 0);
  // A wait of 0 delivers nothing by itself: the ESC becomes key 27 here, and with it gone the wait
  // is back to -1.
  settle_keys(d, keys);
  EXPECT_EQ(keys, std::vector<int>{27});
  EXPECT_EQ(key_wait_ms(d, 2000), -1);
}

}  // namespace
}  // namespace nebhelp
