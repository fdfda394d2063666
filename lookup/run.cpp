#include "lookup/run.h"

#include <cstdint>

#include "lookup/entry.h"
#include "lookup/index.h"
#include "lookup/topic.h"
#include "services/console.h"

namespace nebhelp {

int run_help() {
  std::int32_t entry_position = 0;
  const std::int16_t topic_length = capture_topic();
  clear_screen();
  set_foreground(11);
  write_text("NEBHELP ");
  if (topic_length > 0) entry_position = find_topic();
  if (entry_position > 0) show_entry(entry_position);
  if (entry_position <= 0) write_text("Not found");
  return read_key();
}

}  // namespace nebhelp
