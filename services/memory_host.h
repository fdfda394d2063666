// The memory host: a start screen given as data and a list of key codes. It
// records what was shown, for the preview tool and for tests.
#pragma once

#include <vector>

#include "services/host.h"

namespace nebhelp {

class memory_host : public host {
 public:
  memory_host(screen start, std::vector<int> keys)
      : start_(std::move(start)), keys_(std::move(keys)) {}

  screen start_screen() override { return start_; }
  void present(const screen& now) override {
    shown = now;
    ++presents;
  }
  // The listed keys in turn; once they are used up, end_of_keys for every read.
  int read_key() override {
    ++key_reads;
    return next_ < keys_.size() ? keys_[next_++] : end_of_keys;
  }
  void bell() override { ++bells; }
  void draw_black_background() override { black_background = true; }
  bool window_size(int& c, int& r) override {
    c = window_columns;
    r = window_rows;
    return c > 0 && r > 0;
  }

  screen shown;
  int presents = 0;
  int key_reads = 0;
  int bells = 0;
  bool black_background = false;
  // The window that a viewer fills; none while 0, as on a host that knows only its screen.
  int window_columns = 0, window_rows = 0;

 private:
  screen start_;
  std::vector<int> keys_;
  std::size_t next_ = 0;
};

}  // namespace nebhelp
