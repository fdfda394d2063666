// The sorted index of any index against reading that index through: for
// each topic and both rules, the same first match, and the same matches in
// the same order. Input: the index, then bytes 1, 2, 3, then topics one a
// line.
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "fuzz/scratch.h"
#include "lookup/index.h"
#include "lookup/sorted_index.h"
#include "lookup/topic.h"
#include "services/text_file.h"

namespace {

using nebhelp::index_read;
using nebhelp::match_rule;

// A record as the lookup uses it: the compared bytes and the number + 1.
std::string key_of(const index_read& record) {
  // Two records with the same name stay apart because the position follows the name: "strcpy" at
  // position 42 gives "strcpy/42". The length is dereferenced unchecked, so pass only a record
  // that a lookup or a match has accepted.
  return std::string(record.name, *nebhelp::compared_length(record.name, record.length)) + '/' +
         std::to_string(record.entry_position);
}

std::optional<std::string> scanned(const char* topic_text, match_rule rule) {
  nebhelp::text_file* index = nebhelp::open_text_file(nebhelp::index_file_name);
  index_read record;
  // The record is read only on a hit; a miss becomes an empty optional, which compares equal to a
  // miss from looked_up.
  const bool hit = nebhelp::find_record(index, topic_text, record, rule);
  nebhelp::close_text_file(index);
  return hit ? std::optional<std::string>(key_of(record)) : std::nullopt;
}

std::optional<std::string> looked_up(const char* topic_text, match_rule rule) {
  nebhelp::text_file* index = nebhelp::open_text_file(nebhelp::index_file_name);
  index_read record;
  const nebhelp::sorted_answer answer = nebhelp::find_sorted(index, topic_text, record, rule);
  nebhelp::close_text_file(index);
  // An unusable sorted index must not pass for a miss: the caller has just written one made from
  // this very index, so it has to be accepted.
  if (answer == nebhelp::sorted_answer::unusable) std::abort();
  return answer == nebhelp::sorted_answer::found ? std::optional<std::string>(key_of(record))
                                                 : std::nullopt;
}

std::vector<std::string> scanned_matches(const char* topic_text, match_rule rule) {
  nebhelp::text_file* index = nebhelp::open_text_file(nebhelp::index_file_name);
  std::vector<std::string> matches;
  // Reads to the end of the index without stopping at a match, so the list is in file order, the
  // order sorted_matches has to reproduce.
  for (index_read record; nebhelp::read_record(index, record);)
    if (nebhelp::name_matches(record.name, record.length, topic_text, rule))
      matches.push_back(key_of(record));
  nebhelp::close_text_file(index);
  return matches;
}

std::vector<std::string> sorted_matches(const char* topic_text, match_rule rule) {
  nebhelp::text_file* index = nebhelp::open_text_file(nebhelp::index_file_name);
  std::vector<std::string> matches;
  if (!nebhelp::visit_sorted(index, topic_text, rule, [&](const index_read& record) {
        matches.push_back(key_of(record));
        return true;
      }))
    std::abort();
  nebhelp::close_text_file(index);
  return matches;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* bytes, std::size_t size) {
  static const nebhelp::fuzzing::scratch files;
  const std::string_view input(reinterpret_cast<const char*>(bytes), size);
  const std::size_t cut = input.find("\x01\x02\x03");
  const std::string_view index = input.substr(0, cut);
  // Without the separator, cut + 3 would wrap round to 2 and take index bytes as topics, hence the
  // test; the whole input is then the index and no topic is tried.
  std::string_view topics = cut == input.npos ? "" : input.substr(cut + 3);
  files.enter();
  nebhelp::fuzzing::put(nebhelp::index_file_name, index);
  nebhelp::text_file* file = nebhelp::open_text_file(nebhelp::index_file_name);
  const std::optional<std::string> sorted = nebhelp::make_sorted_index(file);
  nebhelp::close_text_file(file);
  if (!sorted) std::abort();
  // Both files are written anew for each input, before the first lookup, since the scratch folder
  // is shared by all runs and could still hold the last input's pair.
  nebhelp::fuzzing::put(nebhelp::sorted_index_file_name, *sorted);
  // Bounds the work: a topic opens the index eight times, four for each rule. Empty lines count
  // towards the 16 too.
  for (int n = 0; n < 16 && !topics.empty(); ++n) {
    const std::size_t end = std::min(topics.find('\n'), topics.size());
    // A topic as the capture leaves it: at most a line's, and no zero byte.
    std::string topic_text(topics.substr(0, std::min<std::size_t>(end, nebhelp::line_topic_limit)));
    // Drops the whole line, even where the topic was cut at the limit, so its tail never becomes a
    // topic. A last line without a line feed has end + 1 one past the size, hence the min.
    topics.remove_prefix(std::min(end + 1, topics.size()));
    topic_text = topic_text.substr(0, std::strlen(topic_text.c_str()));
    if (topic_text.empty()) continue;
    for (const match_rule rule : {match_rule::prefix, match_rule::whole_words}) {
      if (looked_up(topic_text.c_str(), rule) != scanned(topic_text.c_str(), rule)) std::abort();
      // Compares order and repeats as well as content.
      if (sorted_matches(topic_text.c_str(), rule) != scanned_matches(topic_text.c_str(), rule))
        std::abort();
    }
  }
  files.leave();
  return 0;
}
