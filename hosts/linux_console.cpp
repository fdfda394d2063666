#include "hosts/linux_console.h"

#include <fcntl.h>
#include <linux/kd.h>
#include <sys/ioctl.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <optional>
#include <string>
#include <vector>

#include "hosts/console_font.h"
#include "hosts/kept_screen_host.h"
#include "hosts/terminal.h"
#include "hosts/tty_mode.h"
#include "hosts/vcsa.h"
#include "hosts/window.h"
#include "system/files.h"

namespace nebhelp {
namespace {

// Moves all of size bytes at offset at with pread or pwrite, retrying after signals.
template <typename byte, typename transfer>
bool all_at(transfer op, int fd, byte* data, std::size_t size, off_t at) {
  while (size > 0) {
    const ssize_t n = op(fd, data, size, at);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return false;
    data += n;
    size -= static_cast<std::size_t>(n);
    at += n;
  }
  return true;
}

// No console holds more cells than this: eight times an 8K display in the smallest font.
constexpr std::size_t max_vcsa_bytes = 4 + 2 * (std::size_t{1} << 22);

// All of the vcsa file at fd, read to its end whatever its header says, but
// no more than a console can hold and one byte; none on a read error.
std::optional<std::string> read_vcsa_bytes(int fd) {
  std::string bytes;
  char piece[1 << 16];
  while (bytes.size() <= max_vcsa_bytes) {
    const ssize_t n = ::pread(fd, piece, sizeof piece, static_cast<off_t>(bytes.size()));
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) return std::nullopt;
    if (n == 0) break;
    bytes.append(piece, static_cast<std::size_t>(n));
  }
  return bytes;
}

// The screen of a console of columns x rows from its vcsa bytes; none when
// they do not fit that size, as when it changed size while they were read.
std::optional<screen> console_screen(const std::optional<std::string>& bytes, int columns,
                                     int rows) {
  diagnostics unread;  // the help then starts from a blank screen
  return bytes ? parse_vcsa(*bytes, columns, rows, "", unread) : std::nullopt;
}

// The map of the font of the console that tty_fd is; no pairs, and so the
// identity, when it is no console or its font has no map.
font_map console_font_map(int tty_fd) {
  std::vector<font_pair> pairs;
  std::vector<unipair> got;
  // Asked with no room, the console says how many pairs it has; it may load
  // another font before it is asked again.
  for (int attempt = 0; attempt < 4; ++attempt) {
    unimapdesc map{static_cast<unsigned short>(got.size()), got.data()};
    if (::ioctl(tty_fd, GIO_UNIMAP, &map) == 0) {
      for (int i = 0; i < map.entry_ct && i < static_cast<int>(got.size()); ++i)
        pairs.push_back({got[i].unicode, got[i].fontpos});
      break;
    }
    if (errno != ENOMEM) break;
    got.resize(map.entry_ct);
  }
  return make_font_map(pairs);
}

// The console of any width is read as the 80-column screen that the help
// reads, and the help is drawn from its top left corner, blanks beside it.
// The device holds font positions, and the help PC codes.
class vcsa_host : public kept_screen_host {
 public:
  vcsa_host(int vcsa_fd, int tty_fd, int key_fd, const font_map& font)
      : kept_screen_host(tty_fd, key_fd, key_table::linux_console), vcsa_(vcsa_fd), font_(font) {}
  ~vcsa_host() override { ::close(vcsa_); }

  // The size is the terminal's: the header cannot tell one past 255.
  screen start_screen() override {
    take_size();
    const auto start = console_screen(read_vcsa_bytes(vcsa_), columns_, rows_);
    if (!start) return unknown_start(columns_, rows_).start;
    blank_ = start_attribute(*start);
    return window_of(to_pc_codes(*start, font_));
  }

 private:
  // The cells, and the cursor through the header, in one write; the device
  // ignores the header's size bytes. The header places the cursor up to
  // column and row 255 only, the terminal anywhere.
  void draw(const screen& drawn, bool, bool bell) override {
    const std::string bytes = format_vcsa(to_font_positions(drawn, font_));
    all_at(::pwrite, vcsa_, bytes.data(), bytes.size(), 0);
    std::string to_tty;
    if (drawn.cursor_x > vcsa_header_cap || drawn.cursor_y > vcsa_header_cap)
      to_tty = "\x1b[" + std::to_string(drawn.cursor_y + 1) + ';' +
               std::to_string(drawn.cursor_x + 1) + 'H';
    if (bell) to_tty += '\a';
    if (tty_ >= 0 && !to_tty.empty()) write_all(tty_, to_tty.data(), to_tty.size());
  }

  int vcsa_;
  font_map font_;
};

// The virtual console that is our controlling terminal, or 0.
int controlling_console() {
  const auto stat = read_whole_file("/proc/self/stat");
  return stat ? console_of_stat(*stat) : 0;
}

}  // namespace

std::unique_ptr<host> make_vcsa_host(int vcsa_fd, int tty_fd, int key_fd, const font_map& font) {
  return std::make_unique<vcsa_host>(vcsa_fd, tty_fd, key_fd, font);
}

int console_of_stat(std::string_view stat) {
  // The fields after the command name, which is in parentheses and may hold anything.
  const std::size_t close = stat.rfind(')');
  if (close == std::string_view::npos) return 0;
  const std::string fields(stat.substr(close + 1));
  char state;
  int parent, group, session;
  unsigned tty = 0;
  if (std::sscanf(fields.c_str(), " %c %d %d %d %u", &state, &parent, &group, &session, &tty) != 5)
    return 0;
  const unsigned major = (tty >> 8) & 0xFFF, minor = (tty & 0xFF) | ((tty >> 12) & 0xFFF00);
  // Major 4, minors 1 to 63 are the virtual consoles; the serial lines follow.
  return major == 4 && minor >= 1 && minor <= 63 ? static_cast<int>(minor) : 0;
}

std::unique_ptr<host> open_vcsa_device_host(const std::string& device, diagnostics& problems) {
  const int vcsa = ::open(device.c_str(), O_RDWR | O_CLOEXEC);
  if (vcsa >= 0) {
    const int tty = ::open("/dev/tty", O_RDWR | O_CLOEXEC | O_NOCTTY);
    if (tty < 0) {
      ::close(vcsa);
      return nullptr;
    }
    if (!enter_raw_mode(tty, STDIN_FILENO, key_table::linux_console)) {
      restore_terminal();
      ::close(tty);
      ::close(vcsa);
      return nullptr;
    }
    return make_vcsa_host(vcsa, tty, STDIN_FILENO, console_font_map(tty));
  }
  const int readable = ::open(device.c_str(), O_RDONLY | O_CLOEXEC);
  if (readable < 0) {
    const int why = errno;
    std::string message =
        "cannot read " + device + " (" + std::strerror(why) + "), so the screen was unknown";
    if (why == EACCES || why == EPERM)
      message += ": reading it needs read access, drawing on the console read-write access";
    problems.push_back({"", 0, std::move(message), false});
    return nullptr;
  }
  const std::optional<std::string> bytes = read_vcsa_bytes(readable);
  ::close(readable);
  const int tty = ::open("/dev/tty", O_RDONLY | O_CLOEXEC | O_NOCTTY);
  const font_map font = console_font_map(tty);
  if (tty >= 0) ::close(tty);
  return open_terminal_host(
      [bytes, font](int columns, int rows) {
        const auto start = console_screen(bytes, columns, rows);
        // The console's colours are the PC's own: no cell is drawn as the default background.
        return start ? terminal_start{window_of(to_pc_codes(*start, font)), render_style{-1}}
                     : unknown_start(columns, rows);
      },
      key_table::linux_console);
}

std::unique_ptr<host> open_linux_console_host(diagnostics& problems) {
  const int console = controlling_console();
  if (console == 0) return nullptr;
  return open_vcsa_device_host("/dev/vcsa" + std::to_string(console), problems);
}

}  // namespace nebhelp
