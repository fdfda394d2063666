// The sorted index beside NEBHELP.IDX, "NEBHELP.SDX": every record that can
// match a topic, sorted by its name folded as the match rule folds it, with
// its place in file order. A lookup then finds the records whose names begin
// the topic by a few binary searches, where the index would be read through.
// The tools that write an index write it; a lookup reads it only while it
// was made from the index as that is now, and else reads the index.
#pragma once

#include <functional>
#include <optional>
#include <string>

#include "lookup/index.h"

namespace nebhelp {

struct text_file;

inline constexpr const char* sorted_index_file_name = "NEBHELP.SDX";

// The sorted index of an index just opened, read from its start to its end;
// none when it cannot be read whole or changes while it is read, or holds
// more records than the table can number.
std::optional<std::string> make_sorted_index(text_file* index);

enum class sorted_answer { found, missed, unusable };

// find_record's answer by the sorted index beside the open index (in the
// directory that names open in): unusable, with record untouched, where
// there is none, it was made from another state of the index, or it is not
// sound. The record found holds the name's compared bytes and a line feed.
sorted_answer find_sorted(text_file* index, const char* topic_text, index_read& record,
                          match_rule rule = match_rule::prefix);

// find_record on an index just opened: by its sorted index where that is
// usable, else by reading the index.
bool find_first_record(text_file* index, const char* topic_text, index_read& record,
                       match_rule rule = match_rule::prefix);

// Hands visit, in file order, every record of the open index whose name
// matches the topic by rule, as read_record gives them, until it gives
// false. False, having visited none, where the sorted index is unusable; a
// row found unsound on the way ends the visit.
bool visit_sorted(text_file* index, const char* topic_text, match_rule rule,
                  const std::function<bool(const index_read&)>& visit);

}  // namespace nebhelp
