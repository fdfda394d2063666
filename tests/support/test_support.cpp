/*
 * Sets up what tests run against and turns results into text they can compare. File helpers accept
 * names relative to the current directory, so a test that uses such names makes its scratch_dir
 * first and keeps it until its last read. The helpers that run lookup code build a memory_host,
 * hand it to init_console and then call the lookup, whose results come back through the topic
 * global, the console screen and the host's count of key reads. Constructors here throw when setup
 * fails, while read_file and make_odd_file record a test failure and go on.
 */
#include "test_support.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <stdexcept>

#include "lookup/run.h"
#include "lookup/topic.h"
#include "services/console.h"
#include "system/files.h"

namespace nebhelp::testing {

scratch_dir::scratch_dir() {
  previous_ = std::filesystem::current_path();
  // mkdtemp overwrites the six X's in place, so the template has to be a writable string, and it
  // holds the real name only after the call.
  std::string tmpl = (std::filesystem::temp_directory_path() / "nebhelp-test-XXXXXX").string();
  if (!::mkdtemp(tmpl.data())) throw std::runtime_error("mkdtemp failed");
  path_ = tmpl;
  std::filesystem::current_path(path_);
}

scratch_dir::~scratch_dir() {
  // Leaves the directory before removing it, so the process is not left in a deleted one.
  std::filesystem::current_path(previous_);
  std::filesystem::remove_all(path_);
}

pseudo_terminal::pseudo_terminal(int columns, int rows) {
  // O_NOCTTY keeps the test process from taking this as its controlling terminal, so a child can
  // still claim it for its own session.
  controller = ::posix_openpt(O_RDWR | O_NOCTTY | O_CLOEXEC);
  if (controller < 0 || ::grantpt(controller) != 0 || ::unlockpt(controller) != 0)
    throw std::runtime_error("no pseudo-terminal");
  // The terminal's end can be opened only once grantpt and unlockpt have succeeded on the
  // controller.
  terminal = ::open(::ptsname(controller), O_RDWR | O_NOCTTY | O_CLOEXEC);
  winsize size = {};
  size.ws_col = static_cast<unsigned short>(columns);
  size.ws_row = static_cast<unsigned short>(rows);
  if (terminal < 0 || ::ioctl(terminal, TIOCSWINSZ, &size) != 0)
    throw std::runtime_error("no pseudo-terminal");
}

pseudo_terminal::~pseudo_terminal() {
  ::close(terminal);
  ::close(controller);
}

void write_file(const std::string& name, std::string_view bytes) {
  std::ofstream out(name, std::ios::binary | std::ios::trunc);
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

std::string read_file(const std::string& name) {
  diagnostics problems;
  std::optional<std::string> bytes = read_whole_file(name, std::size_t{1} << 31, problems);
  if (!bytes) ADD_FAILURE() << text_of(problems);
  return bytes.value_or("");
}

void make_odd_file(const std::string& kind, const std::string& path) {
  std::error_code failed;
  if (kind == "fifo") {
    // mkfifo reports through errno, which is copied here so that the check at the end covers every
    // kind alike.
    if (::mkfifo(path.c_str(), 0644) != 0) failed.assign(errno, std::generic_category());
  } else if (kind == "directory") {
    std::filesystem::create_directory(path, failed);
  } else if (kind == "dev_zero") {
    std::filesystem::create_symlink("/dev/zero", path, failed);
  } else if (kind == "sparse_2g") {
    { std::ofstream{path}; }
    // resize_file needs an existing file, hence the empty one made first. Growing it to 2147483648
    // bytes writes no data.
    std::filesystem::resize_file(path, std::uintmax_t{1} << 31, failed);
  } else {
    ADD_FAILURE() << "no odd file of kind " << kind;
  }
  if (failed) ADD_FAILURE() << path << ": " << failed.message();
}

std::vector<font_pair> read_font_pairs(const std::string& path) {
  std::istringstream in(read_file(path));
  std::vector<font_pair> pairs;
  std::string unicode;  // U+XXXX
  int position;
  // Reading stops at the first pair that does not parse. "U+2502 179" gives 0x2502 and 179, the
  // first two characters being cut before the hex conversion.
  while (in >> unicode >> position)
    pairs.push_back({static_cast<char32_t>(std::stoul(unicode.substr(2), nullptr, 16)), position});
  return pairs;
}

std::string text_of(const diagnostics& list) {
  std::string out;
  for (const diagnostic& d : list)
    out += d.file + ":" + std::to_string(d.line) + ": " + d.message + "\n";
  return out;
}

std::string topic_of(const screen& start) {
  memory_host host(start, {});
  init_console(host);
  capture_topic();
  return topic;
}

std::map<std::string, std::string> names_and_titles() {
  const std::string text = read_file("NEBHELP.TXT"), index = read_file("NEBHELP.IDX");
  std::map<std::string, std::string> out;
  // The index alternates a name line and a line with the byte offset of its entry; the + 1 steps
  // over the entry's '#'. For "old\n0\n" and old_text, name_end is 3, number_end 5 and entry 1,
  // which gives "old - the old set"; at becomes 6, the size, and the loop ends.
  for (std::size_t at = 0; at < index.size();) {
    const std::size_t name_end = index.find('\n', at), number_end = index.find('\n', name_end + 1);
    const std::size_t entry = std::stoul(index.substr(name_end + 1, number_end - name_end - 1)) + 1;
    out[index.substr(at, name_end - at)] = text.substr(entry, text.find('\n', entry) - entry);
    at = number_end + 1;
  }
  return out;
}

void write_old_pair() {
  write_file("NEBHELP.TXT", old_text);
  write_file("NEBHELP.IDX", "old\n0\n");
}

// Code 0 stays a NUL byte here, unlike in rows_of.
std::string screen_row(const screen& s, int y) {
  std::string row;
  for (int x = 0; x < s.columns; ++x)
    row += static_cast<char>(s.character(x, y));
  return row;
}

std::vector<std::string> rows_of(const screen& s) {
  std::vector<std::string> rows;
  for (int y = 0; y < s.rows; ++y) {
    std::string row;
    for (int x = 0; x < s.columns; ++x) {
      const unsigned char c = s.character(x, y);
      row += c == 0 ? ' ' : static_cast<char>(c);
    }
    // In a blank row find_last_not_of gives npos, and npos + 1 wraps to 0, so the whole row is
    // erased.
    row.erase(row.find_last_not_of(' ') + 1);
    rows.push_back(row);
  }
  return rows;
}

run_result run_on(const screen& start, std::vector<int> keys, const run_options& options) {
  memory_host host(start, std::move(keys));
  init_console(host);
  run_result r;
  r.status = run_help(options);
  r.shown = console_screen();
  r.key_reads = host.key_reads;
  return r;
}

screen topic_screen(std::string_view text, int rows) {
  screen s = blank_screen(80, rows, ' ', 0x07);
  // A cell takes two bytes, the character first: text[3] goes to cells[6], and the attribute after
  // it is kept. Text past column 80 is dropped.
  for (std::size_t i = 0; i < text.size() && i < 80; ++i)
    s.cells[2 * i] = static_cast<unsigned char>(text[i]);
  return s;
}

}  // namespace nebhelp::testing
