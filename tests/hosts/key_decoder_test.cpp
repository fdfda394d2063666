// The key decoder: the bytes that xterm, tmux and the Linux console send, with
// their timing, and the PC key codes they give.
#include "hosts/key_decoder.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

namespace nebhelp {
namespace {

struct chunk {
  long long at_ms;
  std::string bytes;
};

struct key_case {
  const char* name;
  std::vector<chunk> input;
  bool then_quiet;  // the timeout passes after the last chunk
  std::vector<int> keys;
};

// Case names, not bytes, in test listings.
void PrintTo(const key_case& c, std::ostream* os) {
  *os << c.name;
}

std::vector<int> decode(const key_case& c) {
  key_decoder d;
  std::vector<int> keys;
  for (const chunk& k : c.input)
    decode_keys(d, k.bytes, k.at_ms, keys);
  if (c.then_quiet) settle_keys(d, keys);
  return keys;
}

class key_cases : public ::testing::TestWithParam<key_case> {};

TEST_P(key_cases, give_pc_codes) {
  EXPECT_EQ(decode(GetParam()), GetParam().keys);
}

const std::vector<int> up = {0, 72}, down = {0, 80}, right = {0, 77}, left = {0, 75},
                       home = {0, 71}, end = {0, 79};

std::vector<int> join(std::initializer_list<std::vector<int>> parts) {
  std::vector<int> out;
  for (const auto& p : parts)
    out.insert(out.end(), p.begin(), p.end());
  return out;
}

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
        key_case{"two_escapes", {{0, "\x1b\x1b"}}, true, {27, 27}},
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
        key_case{"modifiers_keep_the_key",
                 {{0, "\x1b[1;5A\x1b[3;2~\x1b[1;2P"}},
                 false,
                 {0, 72, 0, 83, 0, 59}},
        key_case{"shift_tab", {{0, "\x1b[Z"}}, false, {0, 15}},
        key_case{"keypad_enter", {{0, "\x1bOM"}}, false, {13}},
        key_case{"unknown_sequences_swallowed_whole",
                 {{0, "\x1b[200~\x1b[?1;2c\x1b[<0;3;4M\x1b[E\x1b[99~\x1bOx\x1b[[Zx"}},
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
        key_case{"alt_bracket_after_timeout", {{0, "\x1b["}}, true, {0, 26}},
        key_case{"utf8_to_pc_codes", {{0, "é☺░"}}, false, {0x82, 0x01, 0xB0}},
        key_case{"utf8_split_within_timeout", {{0, "\xc3"}, {5, "\xa9"}}, false, {0x82}},
        key_case{"characters_the_pc_lacks_swallowed", {{0, "€漢😀z"}}, false, {'z'}},
        key_case{
            "broken_utf8_restarts_at_the_next_byte", {{0, "\xc3(\x80\xff!"}}, false, {'(', '!'}},
        key_case{"sequence_broken_by_a_control", {{0, "\x1b[1\r"}}, false, {13}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(key_decoder, waits_out_the_escape_timeout) {
  key_decoder d;
  std::vector<int> keys;
  EXPECT_EQ(key_wait_ms(d, 0), -1);
  decode_keys(d, "\x1b", 1000, keys);
  EXPECT_EQ(key_wait_ms(d, 1000), escape_timeout_ms);
  EXPECT_EQ(key_wait_ms(d, 1030), escape_timeout_ms - 30);
  EXPECT_EQ(key_wait_ms(d, 2000), 0);
  settle_keys(d, keys);
  EXPECT_EQ(keys, std::vector<int>{27});
  EXPECT_EQ(key_wait_ms(d, 2000), -1);
}

}  // namespace
}  // namespace nebhelp
