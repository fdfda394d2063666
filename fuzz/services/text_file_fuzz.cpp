// The text-file service against a plain reference of its rule, text_byte_of,
// applied one byte at a time: the fuzzer picks the file's bytes and a series
// of reads, in-place reads, looks ahead and moves.
#include <fuzzer/FuzzedDataProvider.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <fstream>
#include <optional>
#include <string>

#include "fuzz/scratch.h"
#include "services/text_file.h"

namespace {

// One byte at a time, straight from the rule.
struct reference {
  std::string data;
  std::size_t position = 0;
  bool end_of_file = false, stopped = false, error = false;

  std::optional<std::string> read(int limit) {
    if (error) return std::nullopt;
    std::string out;
    bool ended = false;
    while (static_cast<int>(out.size()) < limit - 1) {
      if (stopped || position >= data.size()) {
        ended = true;
        break;
      }
      const char c = data[position];
      const auto role = nebhelp::text_byte_of(static_cast<unsigned char>(c));
      if (role == nebhelp::text_byte::data_end) {
        stopped = true;
        continue;
      }
      ++position;
      if (role == nebhelp::text_byte::dropped) continue;
      out += c;
      if (role == nebhelp::text_byte::line_end) break;
    }
    if (out.empty() && ended) {
      end_of_file = true;
      return std::nullopt;
    }
    end_of_file = ended;
    return out;
  }

  // Whether a read would give nothing, passing the dropped bytes before it.
  bool at_end() {
    while (!error && !stopped && position < data.size()) {
      const auto role = nebhelp::text_byte_of(static_cast<unsigned char>(data[position]));
      if (role == nebhelp::text_byte::data_end) {
        stopped = true;
      } else if (role == nebhelp::text_byte::dropped) {
        ++position;
      } else {
        return false;
      }
    }
    return true;
  }

  // A move clears the end and the stop, but never error: after one negative target, all later
  // reads return nothing.
  void move(std::int32_t to) {
    end_of_file = stopped = false;
    if (to < 0) error = true;
    position = static_cast<std::size_t>(to < 0 ? 0 : to);
  }
};

const char* file_name = nullptr;

// Whether a first line, as read, is one that stop names.
bool stops(const std::string& line, const nebhelp::line_start& stop) {
  const auto in = [&line](std::size_t i, const unsigned char(&bytes)[2]) {
    return i < line.size() && (static_cast<unsigned char>(line[i]) == bytes[0] ||
                               static_cast<unsigned char>(line[i]) == bytes[1]);
  };
  if (line.empty() || line[0] == '\n' || (line.size() > 1 && line[1] == '\0')) return true;
  // With first {'#', '#'} and second {'a', 'A'}, "#a" and "#\n" stop, "#b" does not, and "#b"
  // followed by a zero byte does.
  return in(0, stop.first) && (line.size() < 2 || line[1] == '\n' || in(1, stop.second) ||
                               (line.size() > 2 && line[2] == '\0'));
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  // Both are static because file_name points into name, and the directory must last through all
  // runs.
  static const nebhelp::fuzzing::scratch files;
  static const std::string name = files.dir + "/f";
  file_name = name.c_str();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* bytes, std::size_t size) {
  FuzzedDataProvider in(bytes, size);
  reference ref;
  ref.data = in.ConsumeRandomLengthString(4096);
  std::ofstream(file_name, std::ios::binary | std::ios::trunc) << ref.data;
  nebhelp::text_file* f = nebhelp::open_text_file(file_name);
  if (!f) std::abort();
  for (int step = 0; step < 200 && in.remaining_bytes() > 0; ++step) {
    const int op = in.ConsumeIntegralInRange(0, 11);
    // Where the reads are, checked after each step: as the rule says, so that
    // a caller can take offsets from them.
    const auto check_position = [&] {
      if (!ref.error && nebhelp::read_position(f) != static_cast<std::int64_t>(ref.position))
        std::abort();
    };
    if (op == 11) {
      if (nebhelp::at_end_of_data(f) != ref.at_end()) std::abort();
      check_position();
      continue;
    }
    if (op == 10) {
      // Each pair passed must be two reads that the rules deliver, the first
      // not one that stop names.
      nebhelp::line_start stop;
      for (unsigned char& byte : stop.first)
        byte = in.ConsumeIntegral<std::uint8_t>();
      for (unsigned char& byte : stop.second)
        byte = in.ConsumeIntegral<std::uint8_t>();
      const int first = in.ConsumeIntegralInRange(1, 40);
      const int second = in.ConsumeIntegralInRange(1, 12);
      for (std::size_t pairs = nebhelp::skip_line_pairs(f, first, second, stop); pairs > 0;
           --pairs) {
        const auto a = ref.read(first);
        if (!a || stops(*a, stop) || !ref.read(second)) std::abort();
      }
      if (nebhelp::at_end_of_file(f) != ref.end_of_file) std::abort();
      check_position();
      continue;
    }
    if (op == 0) {
      const auto to = in.ConsumeIntegralInRange<std::int32_t>(
          -1, static_cast<std::int32_t>(ref.data.size()) + 2);
      nebhelp::set_read_position(f, to);
      ref.move(to);
      check_position();
      continue;
    }
    const int limit = in.ConsumeIntegralInRange(1, 100);
    char buffer[101];
    std::memset(buffer, '?', sizeof buffer);
    const auto want = ref.read(limit);
    std::string got;
    bool gave;
    if (op % 2) {
      gave = nebhelp::read_line(f, buffer, limit) != nullptr;
      if (gave) {
        got.assign(buffer, want ? want->size() : 0);
        if (want && buffer[want->size()] != '\0') std::abort();
      } else if (buffer[0] != '?') {
        std::abort();  // nothing delivered must leave the buffer untouched
      }
    } else {
      const nebhelp::line_view line = nebhelp::read_line_in_place(f, buffer, limit);
      gave = line.data != nullptr;
      if (gave) got.assign(line.data, line.length);
    }
    if (gave != want.has_value() || (gave && got != *want)) std::abort();
    if (nebhelp::at_end_of_file(f) != ref.end_of_file) std::abort();
    check_position();
  }
  nebhelp::close_text_file(f);
  return 0;
}
