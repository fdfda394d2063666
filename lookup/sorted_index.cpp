#include "lookup/sorted_index.h"

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <limits>
#include <vector>

#include "lookup/index_stamp.h"
#include "services/text_file.h"

namespace nebhelp {
namespace {

// The file: a header that names the index it was made from, then one row
// for each record whose name read can match (it does not begin with a zero
// byte), sorted by the folded name and, within one name, in file order.
// Records are numbered in file order from 0, all of them, so that a row
// can say where the run of records of its name's length ends: the case
// twins that whole words choose among lie within it.
constexpr char sorted_magic[8] = {'N', 'E', 'B', 'H', 'S', 'D', 'X', '1'};

// The most bytes a name read compares: all but the last of its 37.
constexpr std::size_t key_room = name_read_limit - 2;

struct sorted_header {
  char magic[8];
  index_stamp index;
  std::uint32_t records, rows;
};
static_assert(sizeof(sorted_header) == 56);

// A name's compared bytes as stored, padded with zero bytes: the compared
// bytes end before a name's first zero byte, so none is ever one of them.
struct sorted_row {
  char key[key_room];
  std::uint32_t record;   // its number in file order
  std::uint32_t run_end;  // the first later record whose name compares another length
  std::int32_t entry_position;
};
static_assert(sizeof(sorted_row) == 48);

std::size_t key_length(const sorted_row& row) {
  return strnlen(row.key, key_room);
}

unsigned char folded_byte(const char* key, std::size_t i) {
  return fold_case(static_cast<unsigned char>(key[i]));
}

bool folded_less(const sorted_row& a, const sorted_row& b) {
  const std::size_t la = key_length(a), lb = key_length(b);
  for (std::size_t i = 0; i < la && i < lb; ++i)
    if (folded_byte(a.key, i) != folded_byte(b.key, i))
      return folded_byte(a.key, i) < folded_byte(b.key, i);
  return la < lb;
}

// The row as the record that the lookup's reads deliver.
index_read record_of(const sorted_row& row) {
  index_read record;
  const std::size_t length = key_length(row);
  std::memcpy(record.name, row.key, length);
  record.name[length] = '\n';
  record.length = length + 1;
  record.entry_position = row.entry_position;
  return record;
}

}  // namespace

std::optional<std::string> make_sorted_index(text_file* index) {
  struct stat before, after;
  if (!text_file_status(index, before)) return std::nullopt;
  std::vector<sorted_row> rows;
  std::vector<int> lengths;  // compared by each record's name; -1 for none
  index_read record;
  while (read_record(index, record)) {
    if (lengths.size() >= std::numeric_limits<std::uint32_t>::max()) return std::nullopt;
    const auto compared = compared_length(record.name, record.length);
    lengths.push_back(compared ? static_cast<int>(*compared) : -1);
    if (!compared) continue;
    sorted_row row{};
    std::memcpy(row.key, record.name, *compared);
    row.record = static_cast<std::uint32_t>(lengths.size() - 1);
    row.entry_position = record.entry_position;
    rows.push_back(row);
  }
  // A read that failed part way, or an index changed meanwhile, gives none.
  if (!at_end_of_file(index) || !text_file_status(index, after) ||
      !(stamp_of(before) == stamp_of(after)))
    return std::nullopt;
  std::vector<std::uint32_t> run_end(lengths.size());
  for (std::size_t i = lengths.size(); i-- > 0;)
    run_end[i] = i + 1 == lengths.size() || lengths[i + 1] != lengths[i]
                     ? static_cast<std::uint32_t>(i + 1)
                     : run_end[i + 1];
  for (sorted_row& row : rows)
    row.run_end = run_end[row.record];
  std::stable_sort(rows.begin(), rows.end(), folded_less);
  sorted_header header{{},
                       stamp_of(before),
                       static_cast<std::uint32_t>(lengths.size()),
                       static_cast<std::uint32_t>(rows.size())};
  std::memcpy(header.magic, sorted_magic, sizeof header.magic);
  std::string bytes(reinterpret_cast<const char*>(&header), sizeof header);
  bytes.append(reinterpret_cast<const char*>(rows.data()), rows.size() * sizeof(sorted_row));
  return bytes;
}

namespace {

// An open sorted index, read row by row where it is searched and in pieces
// where rows are taken in turn: no more of it than a lookup needs.
struct sorted_table {
  int fd = -1;
  std::uint32_t records = 0, rows = 0;
  bool sound = true;  // false once a row could not be read or is not sound
  std::vector<sorted_row> held;
  std::uint32_t held_from = 0;  // held holds rows held_from and on
  ~sorted_table() {
    if (fd >= 0) ::close(fd);
  }
};

// The rows that a small range is read whole at, in one read.
constexpr std::uint32_t piece_rows = 256;

// Reads rows [from, from + count) into out; false, marking the table
// unsound, for a short read or a row that points outside the records.
bool read_rows(sorted_table& t, std::uint32_t from, std::uint32_t count,
               std::vector<sorted_row>& out) {
  out.resize(count);
  const auto bytes = static_cast<ssize_t>(count * sizeof(sorted_row));
  const auto at =
      static_cast<off_t>(sizeof(sorted_header) + std::uint64_t{from} * sizeof(sorted_row));
  if (!t.sound || ::pread(t.fd, out.data(), static_cast<std::size_t>(bytes), at) != bytes)
    t.sound = false;
  for (std::size_t i = 0; t.sound && i < count; ++i)
    t.sound = out[i].record < out[i].run_end && out[i].run_end <= t.records;
  if (!t.sound) out.assign(count, sorted_row{});
  return t.sound;
}

// Makes the rows [from, to) held, for a search that stays within them.
void hold(sorted_table& t, std::uint32_t from, std::uint32_t to) {
  if (from >= t.held_from && to <= t.held_from + t.held.size()) return;
  t.held_from = from;
  read_rows(t, from, to - from, t.held);
}

sorted_row row_at(sorted_table& t, std::uint32_t i) {
  if (i >= t.held_from && i < t.held_from + t.held.size()) return t.held[i - t.held_from];
  std::vector<sorted_row> one;
  read_rows(t, i, 1, one);
  return one[0];
}

// Where a row stands among rows that share their first n folded bytes: the
// one that ends there first, then by its next folded byte.
unsigned rank_at(const sorted_row& row, std::size_t n) {
  return key_length(row) > n ? 1u + folded_byte(row.key, n) : 0u;
}

// The first row of [lo, hi) that ranks at least `rank` at n, or hi.
std::uint32_t first_at_least(sorted_table& t, std::uint32_t lo, std::uint32_t hi, std::size_t n,
                             unsigned rank) {
  while (lo < hi && t.sound) {
    const std::uint32_t mid = lo + (hi - lo) / 2;
    if (rank_at(row_at(t, mid), n) < rank)
      lo = mid + 1;
    else
      hi = mid;
  }
  return lo;
}

// The rows of one folded name, in file order.
struct name_rows {
  std::uint32_t from, to;
};

// Adds the rows of [lo, hi) whose name is their first `length` bytes, which
// sort first.
void add_name(sorted_table& t, std::uint32_t lo, std::uint32_t hi, std::size_t length,
              std::vector<name_rows>& names) {
  if (lo < hi && key_length(row_at(t, lo)) == length)
    names.push_back({lo, first_at_least(t, lo + 1, hi, length, 1)});
}

// Every name that can match the topic by rule: by the prefix rule each
// beginning of the topic; by whole words also each beginning followed by a
// blank (a builtin's name). Each narrows the rows to those that go on with
// the topic's next byte. Only names that match by rule are kept: whether
// one does depends on its folded bytes alone, so its first row tells.
std::vector<name_rows> matching_names(sorted_table& t, const char* topic_text, match_rule rule) {
  std::vector<name_rows> names;
  const std::size_t length = std::strlen(topic_text);
  std::uint32_t lo = 0, hi = t.rows;
  for (std::size_t n = 0; lo < hi && t.sound; ++n) {
    if (hi - lo <= piece_rows) hold(t, lo, hi);
    add_name(t, lo, hi, n, names);
    if (n == length || n == key_room) break;
    const unsigned next = 1u + fold_case(static_cast<unsigned char>(topic_text[n]));
    if (rule == match_rule::whole_words && n > 0 && topic_text[n] != ' ') {
      const std::uint32_t blank = first_at_least(t, lo, hi, n, 1u + ' ');
      add_name(t, blank, first_at_least(t, blank, hi, n, 2u + ' '), n + 1, names);
    }
    lo = first_at_least(t, lo, hi, n, next);
    hi = first_at_least(t, lo, hi, n, next + 1);
  }
  std::erase_if(names, [&](const name_rows& rows) {
    const index_read first = record_of(row_at(t, rows.from));
    return !name_matches(first.name, first.length, topic_text, rule);
  });
  return names;
}

// The sorted index beside the open index, when it was made from it as it is
// now and is whole.
bool open_table(text_file* index, sorted_table& t) {
  struct stat st, own;
  sorted_header header;
  if (!text_file_status(index, st)) return false;
  t.fd = open_beside(sorted_index_file_name);
  if (t.fd < 0 || ::fstat(t.fd, &own) != 0 || !S_ISREG(own.st_mode) ||
      ::pread(t.fd, &header, sizeof header, 0) != static_cast<ssize_t>(sizeof header))
    return false;
  t.records = header.records;
  t.rows = header.rows;
  return std::memcmp(header.magic, sorted_magic, sizeof sorted_magic) == 0 &&
         header.index == stamp_of(st) && header.rows <= header.records &&
         static_cast<std::uint64_t>(own.st_size) ==
             sizeof header + std::uint64_t{header.rows} * sizeof(sorted_row);
}

// The rows of several names taken in file order: each name's in turn, read
// in pieces.
class in_file_order {
 public:
  in_file_order(sorted_table& t, const std::vector<name_rows>& names) : t_(t) {
    for (const name_rows& rows : names)
      cursors_.push_back({rows.from, rows.to, {}, 0, 0});
  }
  // The next row, or none at the end or once a row is found unsound.
  std::optional<sorted_row> next() {
    cursor* first = nullptr;
    for (cursor& c : cursors_) {
      if (c.at == c.to || !fill(c)) continue;
      if (!first || c.rows[c.taken].record < first->rows[first->taken].record) first = &c;
    }
    if (!first || !t_.sound) return std::nullopt;
    const sorted_row row = first->rows[first->taken++];
    ++first->at;
    // Within a name, rows stand in file order; a table where they do not is unsound.
    if (first->at < first->to && fill(*first) && first->rows[first->taken].record <= row.record)
      t_.sound = false;
    return t_.sound ? std::optional<sorted_row>(row) : std::nullopt;
  }

 private:
  struct cursor {
    std::uint32_t at, to;
    std::vector<sorted_row> rows;  // held, from rows[taken] = row at on
    std::size_t taken, held;
  };
  bool fill(cursor& c) {
    if (c.taken < c.held) return true;
    const std::uint32_t count = std::min(piece_rows, c.to - c.at);
    c.taken = 0;
    c.held = count;
    return read_rows(t_, c.at, count, c.rows);
  }
  sorted_table& t_;
  std::vector<cursor> cursors_;
};

}  // namespace

sorted_answer find_sorted(text_file* index, const char* topic_text, index_read& record,
                          match_rule rule) {
  sorted_table t;
  if (!open_table(index, t)) return sorted_answer::unusable;
  in_file_order rows(t, matching_names(t, topic_text, rule));
  const std::optional<sorted_row> first = rows.next();
  if (!t.sound) return sorted_answer::unusable;
  if (!first) return sorted_answer::missed;
  sorted_row chosen = *first;
  // As find_record: by whole words, where the name has not the topic's own
  // case, the twin in the run of names of its length with the fewest
  // letters in another case.
  if (rule == match_rule::whole_words) {
    const std::size_t length = key_length(chosen);
    std::size_t fewest = case_differences(chosen.key, length, topic_text);
    for (std::optional<sorted_row> next;
         fewest > 0 && (next = rows.next()) && next->record < first->run_end;) {
      const std::size_t differences = case_differences(next->key, length, topic_text);
      if (differences < fewest) {
        chosen = *next;
        fewest = differences;
      }
    }
    if (!t.sound) return sorted_answer::unusable;
  }
  record = record_of(chosen);
  return sorted_answer::found;
}

bool find_first_record(text_file* index, const char* topic_text, index_read& record,
                       match_rule rule) {
  const sorted_answer answer = find_sorted(index, topic_text, record, rule);
  if (answer == sorted_answer::unusable) return find_record(index, topic_text, record, rule);
  return answer == sorted_answer::found;
}

bool visit_sorted(text_file* index, const char* topic_text, match_rule rule,
                  const std::function<bool(const index_read&)>& visit) {
  sorted_table t;
  if (!open_table(index, t)) return false;
  in_file_order rows(t, matching_names(t, topic_text, rule));
  if (!t.sound) return false;
  for (std::optional<sorted_row> row; (row = rows.next()) && visit(record_of(*row));) {
  }
  return true;
}

}  // namespace nebhelp
