// Checking a pair: each planted fault is found, with its file and line, and
// a clean pair passes.
#include "authoring/index_check.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "test_support.h"

namespace nebhelp {
namespace {

using testing::scratch_dir;
using testing::write_file;

// Each case gives a text and an index; write_pair puts them on disk with the offset of "#beta"
// filled in and the file times set, and check_index then reports on the two files. The planted
// table looks for one given fault among those reported, while the last test wants no diagnostic at
// all. check_index returns true in both, so the list of faults, not the result, tells a faulty
// pair from a good one.
const std::string clean_text = "#alpha - a\nbody\n#beta, b - b\nmore\n";
// Here "@" becomes 16: 11 bytes for "#alpha - a" and 5 for "body", line feeds included. "beta" has
// to come before "b", which begins it and would hide it.
const std::string clean_index = "alpha\n0\nbeta\n@\nb\n@\n";

// One pair with one fault to look for: the first three fields describe the input, and file, line,
// message and warning say what must be reported.
struct fault_case {
  const char* name;
  std::string text;
  // An index with a zero byte is built with its length, because a std::string made from a bare
  // literal stops at the first zero: the 21 of "q\0x" are 8 bytes for the record of alpha, 4 for
  // the name line, 2 for "@", 5 for "beta" and 2 for its number. A 0x1A before "beta" ends its
  // literal, or the hex escape would take in the "be" as well.
  std::string index;  // "@" stands for the offset of "#beta"
  std::string file;
  // Counts from 1; 0 is for a fault of the file as a whole, such as an index older than its text.
  int line;
  // Matched as a substring, so a case can quote just the part that matters to it. The figures for
  // long lines come from reads of at most 79 characters: 100 is 79 and 21, and the second piece is
  // written over the start of the first, which leaves characters 80 to 100 and then 22 to 79. A
  // line of 158 fills two reads, and its line feed makes the third.
  std::string message;  // a part of the fault's message
  // Turns the file times round, so that the index is the older of the two.
  bool text_newer = false;
  bool warning = false;  // a fault that does not fail the check
};

// Without this, GoogleTest would print the raw bytes of the whole struct for a failing case.
void PrintTo(const fault_case& c, std::ostream* out) {
  *out << c.name;
}

void write_pair(const fault_case& c) {
  std::string index = c.index;
  // The text must hold "#beta"; otherwise find returns npos, and the index would get that huge
  // number as its offset.
  const std::string beta = std::to_string(c.text.find("#beta"));
  // Ends because the digits put in hold no "@". For the same reason no name in a case's index can
  // contain one, as it would be replaced too.
  for (std::size_t at; (at = index.find('@')) != std::string::npos;)
    index.replace(at, 1, beta);
  write_file("NEBHELP.TXT", c.text);
  write_file("NEBHELP.IDX", index);
  // One reading of the clock serves both files, so they lie exactly 100 seconds apart. Left as
  // written, their times would be almost equal, and which is the older would depend on the order
  // of writing and the file system's resolution.
  const auto now = std::filesystem::file_time_type::clock::now();
  std::filesystem::last_write_time("NEBHELP.IDX", now);
  std::filesystem::last_write_time("NEBHELP.TXT",
                                   now + std::chrono::seconds(c.text_newer ? 100 : -100));
}

class planted : public ::testing::TestWithParam<fault_case> {};

TEST_P(planted, fault_is_found_where_it_is) {
  const fault_case& c = GetParam();
  scratch_dir dir;
  write_pair(c);
  diagnostics faults;
  // True is expected even though the pair is faulty: it stops the test only if the check itself
  // could not be done.
  ASSERT_TRUE(check_index("NEBHELP.TXT", "NEBHELP.IDX", faults)) << testing::text_of(faults);
  bool found = false;
  for (const diagnostic& d : faults) {
    // File, line and the warning flag must match exactly. Other faults are allowed beside the
    // wanted one, since one damaged line can lead to several reports.
    found = found || (d.file == c.file && d.line == c.line && d.warning == c.warning &&
                      d.message.find(c.message) != std::string::npos);
  }
  EXPECT_TRUE(found) << "wanted " << c.file << ":" << c.line << ": ..." << c.message
                     << "...; found:\n"
                     << testing::text_of(faults);
}

const std::string long_name(40, 'n');

// Lengths in the titles leave out the "#": "alpha - " is 8 characters, so 65, 71 and 92 of 'a'
// make 73, 79 and 100. At 73 a title only wraps, which is a warning; from 79 on it no longer fits
// one read and is a fault. In the last case 79 of 'x' fill the first read, so the "#" in column 80
// is the first character of the second. Case names may hold only letters, digits and underscores,
// because GoogleTest builds the test names from them.
INSTANTIATE_TEST_SUITE_P(
    check, planted,
    ::testing::Values(
        fault_case{"number_off_its_hash", clean_text, "alpha\n1\nbeta\n@\nb\n@\n", "NEBHELP.IDX", 2,
                   "number '1' does not land on the \"#\" that begins an entry: byte 1 lies in "
                   "line 1 of NEBHELP.TXT, whose entry starts at byte 0"},
        fault_case{"number_past_the_end", clean_text, "alpha\n0\nbeta\n@\nb\n999\n", "NEBHELP.IDX",
                   6, "lies past the end of NEBHELP.TXT (34 bytes)"},
        fault_case{"number_gives_not_found", clean_text, "alpha\n-1\nbeta\n@\n", "NEBHELP.IDX", 2,
                   "gives no entry position"},
        fault_case{"hidden_by_a_prefix", clean_text, "alpha\n0\nB\n@\nbeta\n@\n", "NEBHELP.IDX", 5,
                   "record 'beta' is never reached: the name 'B' on line 3 comes first"},
        fault_case{"same_name_twice", clean_text, "alpha\n0\nbeta\n@\nalpha\n@\n", "NEBHELP.IDX", 5,
                   "record 'alpha' is never reached"},
        fault_case{"name_with_a_byte_no_topic_holds", clean_text, clean_index + "caf\x82\n0\n",
                   "NEBHELP.IDX", 7, "holds a byte that no topic can hold"},
        fault_case{"long_name_line", clean_text, long_name + "\n0\n" + clean_index, "NEBHELP.IDX",
                   1,
                   "name line of 40 characters, more than the 36 that one read takes: the rest "
                   "of it is read as the next line; it damages 4 records, on lines 1 to 8"},
        fault_case{"long_number_line", clean_text, "alpha\n000000000\nbeta\n@\nb\n@\n",
                   "NEBHELP.IDX", 2,
                   "number line of 9 characters, more than the 8 that one read takes: the rest of "
                   "it is read as the next line, and its line feed as an empty name, which "
                   "matches every topic; it damages 3 records, on lines 1 to 6"},
        fault_case{"empty_name_line", clean_text, "alpha\n0\n\n@\nbeta\n@\n", "NEBHELP.IDX", 3,
                   "empty name line: it matches every topic, so 1 record after it is never "
                   "reached"},
        fault_case{"name_empty_before_its_zero_byte", clean_text,
                   std::string("alpha\n0\nq\0x\n@\nbeta\n@\n", 21), "NEBHELP.IDX", 3,
                   "name 'q\\x00x' is empty to nebhelp, which compares a name up to one character "
                   "before its zero byte: it matches every topic, so 1 record after it is never "
                   "reached"},
        fault_case{"name_cut_at_its_zero_byte", clean_text,
                   std::string("alpha\n0\nbe\0x\n@\nbeta\n@\n", 22), "NEBHELP.IDX", 5,
                   "record 'beta' is never reached: the name 'be\\x00x' on line 3 comes first"},
        fault_case{"name_beginning_with_zero", clean_text,
                   clean_index + std::string("\0ab\n0\n", 6), "NEBHELP.IDX", 7,
                   "name '\\x00ab' begins with a zero byte, so it never matches"},
        fault_case{"name_without_number", clean_text, clean_index + "gamma\n", "NEBHELP.IDX", 7,
                   "name 'gamma' has no number line after it"},
        fault_case{"entry_without_record", clean_text, "alpha\n0\n", "NEBHELP.TXT", 3,
                   "no record of NEBHELP.IDX points to the entry 'beta, b - b'"},
        fault_case{"end_of_data_in_a_body", "#alpha - a\nbo\x1Ay\nmore\n#beta, b - b\n",
                   clean_index, "NEBHELP.TXT", 2,
                   "the byte 0x1A in column 3 ends the entry 'alpha - a' for nebhelp: what "
                   "follows it in the entry is never shown (2 lines from this one on); the "
                   "entries after it are shown as usual"},
        fault_case{"end_of_data_at_a_line_start", "#alpha - a\nbody\n\x1A\nmore\n#beta, b - b\n",
                   clean_index, "NEBHELP.TXT", 3, "never shown (2 lines from this one on)"},
        fault_case{"end_of_data_in_a_title", "#alpha\x1A - a\nbody\n#beta, b - b\n",
                   "alpha\n0\nbeta\n@\nb\n@\n", "NEBHELP.TXT", 1,
                   "the byte 0x1A in column 7 ends the entry 'alpha - a' for nebhelp: it shows its "
                   "title up to there and none of its 1 line of body"},
        fault_case{"end_of_data_after_a_title", "#alpha - a\x1A\nbody\n#beta, b - b\n", clean_index,
                   "NEBHELP.TXT", 1, "up to there and none of its 1 line of body"},
        fault_case{"end_of_data_in_index", clean_text,
                   "alpha\n0\n\x1A"
                   "beta\n@\n",
                   "NEBHELP.IDX", 3, "the byte 0x1A ends the index here"},
        fault_case{"text_newer_than_index", clean_text, clean_index, "NEBHELP.IDX", 0,
                   "older than NEBHELP.TXT", true},
        fault_case{"text_in_utf8", "#alpha - a\nb\xC3\xA9y\n#beta, b - b\n", clean_index,
                   "NEBHELP.TXT", 2,
                   "looks like UTF-8, but nebhelp shows it as code page 437; convert it with "
                   "iconv -f UTF-8 -t CP437//TRANSLIT"},
        fault_case{"line_of_79", "#alpha - a\n" + std::string(79, 'x') + "\n#beta, b - b\n",
                   clean_index, "NEBHELP.TXT", 2,
                   "line of 79 characters, more than the 78 that nebhelp shows as one line: its "
                   "line feed is read as a line of its own, so it counts twice toward the 20 lines "
                   "before \" <More>\""},
        fault_case{"line_of_100", "#alpha - a\n" + std::string(100, 'x') + "\n#beta, b - b\n",
                   clean_index, "NEBHELP.TXT", 2,
                   "line of 100 characters, more than the 78 that nebhelp shows as one line: it "
                   "is read as 2 lines of at most 79, each written over the one before, so its "
                   "row shows characters 80 to 100 and then 22 to 79"},
        fault_case{"line_of_two_whole_reads",
                   "#alpha - a\n" + std::string(158, 'x') + "\n#beta, b - b\n", clean_index,
                   "NEBHELP.TXT", 2,
                   "it is read as 3 lines of at most 79, each written over the one before, so its "
                   "row shows characters 80 to 158"},
        fault_case{"line_of_100_in_crlf",
                   "#alpha - a\r\n" + std::string(100, 'x') + "\r\n#beta, b - b\r\n",
                   "alpha\n0\nbeta\n@\nb\n@\n", "NEBHELP.TXT", 2, "line of 100 characters"},
        fault_case{"title_of_73", "#alpha - " + std::string(65, 'a') + "\nbody\n#beta, b - b\n",
                   clean_index, "NEBHELP.TXT", 1,
                   "title of 73 characters, more than the 72 that fit beside the banner \"NEBHELP "
                   "\": it wraps onto the next row",
                   false, true},
        fault_case{"title_of_79", "#alpha - " + std::string(71, 'a') + "\nbody\n#beta, b - b\n",
                   clean_index, "NEBHELP.TXT", 1,
                   "title of 79 characters, more than the 78 that nebhelp shows as one title: its "
                   "line feed is read as an empty first body line"},
        fault_case{"title_of_100", "#alpha - " + std::string(92, 'a') + "\nbody\n#beta, b - b\n",
                   clean_index, "NEBHELP.TXT", 1,
                   "title of 100 characters, more than the 78 that nebhelp shows as one title: the "
                   "title shows its first 79, and the other 21 follow as the first body line, "
                   "with no blank row before it"},
        fault_case{"hash_starting_a_piece", "#alpha - a\n" + std::string(79, 'x') + "#x\n#beta\n",
                   "alpha\n0\nbeta\n@\n", "NEBHELP.TXT", 2,
                   "the '#' in column 80 starts a piece of this long line"}),
    [](const auto& info) { return std::string(info.param.name); });

// Pairs that nebhelp shows as written: lines that just fit, and a 0x1A that
// hides nothing (before the first entry, right before a header, at the end).
TEST(check, passes_a_clean_pair) {
  // The longest lines that pass: a title of 8 + 64 = 72 characters, which with the banner of 8
  // fills a row of 80, and body lines of 78. "#beta" lies at 153, after 74 bytes of title line and
  // 79 of body line.
  const std::string fits = "#alpha - " + std::string(64, 'a') + "\n" + std::string(78, 'b') +
                           "\n#beta, b - b\n" + std::string(78, 'c') + "\n";
  // "ALPHA" after "alpha" passes although lookups ignore case, whereas "B" before "beta" in the
  // table above is a fault. With text before the first entry, alpha's number is 10: "pre", the
  // 0x1A, "amble" and a line feed. A "#" with nothing but 0x1A and 0x0D bytes before it on its
  // line still begins an entry.
  const struct {
    const char* name;
    std::string text, index;
  } cases[] = {
      {"lf", clean_text, clean_index},
      {"names_that_differ_only_in_case", clean_text, "alpha\n0\nbeta\n@\nALPHA\n@\n"},
      {"a_name_of_36_that_a_given_line_reaches", clean_text,
       clean_index + std::string(36, 'q') + "\n0\n"},
      {"crlf", "#alpha - a\r\nbody\r\n#beta, b - b\r\nmore\r\n",
       "alpha\r\n0\r\nbeta\r\n@\r\nb\r\n@\r\n"},
      {"a_title_of_72_and_lines_of_78", fits, clean_index},
      {"lines_of_78_in_crlf", "#alpha - a\r\n" + std::string(78, 'b') + "\r\n#beta, b - b\r\n",
       clean_index},
      {"0x1A_before_the_first_entry",
       "pre\x1A"
       "amble\n#alpha - a\nbody\n#beta, b - b\n",
       "alpha\n10\nbeta\n@\nb\n@\n"},
      {"0x1A_before_a_header", "#alpha - a\nbody\n\x1A#beta, b - b\nmore\n", clean_index},
      {"a_long_run_of_0x1A_and_0x0D_before_a_header",
       "#alpha - a\nbody\n" + std::string(100'000, '\x1A') +
           [] {
             // 50,000 pairs add 100,000 bytes to the 100,000 of 0x1A before them, so "#beta" lies
             // at 200,016. A check that scanned the run again from each of its bytes would need
             // some 20 billion steps.
             std::string run;
             for (int i = 0; i < 50'000; ++i)
               run += "\r\x1A";
             return run;
           }() +
           "#beta, b - b\nmore\n",
       clean_index},
      {"0x1A_at_the_end", clean_text + "\x1A\x1A", clean_index},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // A new directory for each case, so that no file of the case before can affect the check.
    scratch_dir dir;
    // The empty file, line and message are never read, as write_pair uses only the text, the index
    // and text_newer. That last one keeps its default of false, which makes the index the newer
    // file, as a pair without faults needs.
    write_pair({c.name, c.text, c.index, "", 0, ""});
    diagnostics faults;
    EXPECT_TRUE(check_index("NEBHELP.TXT", "NEBHELP.IDX", faults));
    // Warnings count here too: a title that merely wrapped would fail this test.
    EXPECT_TRUE(faults.empty()) << testing::text_of(faults);
  }
}

}  // namespace
}  // namespace nebhelp
