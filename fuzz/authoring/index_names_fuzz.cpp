// The hidden-record search of nebhelp-index --check on any list of names, one
// a line: the earliest earlier name that begins each name is the one that the
// lookup's own match rule, tried on every earlier name in turn, finds.
#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

#include "authoring/help_names.h"
#include "lookup/index.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* bytes, std::size_t size) {
  const std::string_view input(reinterpret_cast<const char*>(bytes), size);
  std::vector<std::string> names;  // as read from the index, line feed included
  nebhelp::name_prefixes earlier;
  for (std::size_t at = 0; at < input.size();) {
    const std::size_t end = std::min(input.find('\n', at), input.size());
    const std::string_view name = input.substr(at, end - at);
    at = end + 1;
    // The check never adds an empty name or one holding a zero byte.
    if (name.empty() || name.find('\0') != name.npos) continue;
    const std::string topic(name);
    std::size_t naive = std::string::npos;
    for (std::size_t k = 0; k < names.size() && naive == std::string::npos; ++k)
      if (nebhelp::name_matches(names[k].c_str(), topic.c_str())) naive = k;
    if (nebhelp::earliest_prefix(earlier, name) != naive) std::abort();
    nebhelp::add_name(earlier, name, names.size());
    names.push_back(topic + '\n');
  }
  return 0;
}
