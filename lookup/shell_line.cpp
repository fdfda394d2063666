#include "lookup/shell_line.h"

#include <algorithm>
#include <cstring>
#include <optional>
#include <vector>

#include "services/cp437.h"

namespace nebhelp {
namespace {

enum class kind { word, redirection, separator, comment };

struct token {
  kind what;
  std::size_t begin, end;  // bytes of the line
  std::string text;        // a word as the shell passes it on: quotes removed
  bool quoted = false;
};

// The shell's blanks, which part its words.
bool shell_blank(char c) {
  return c == ' ' || c == '\t';
}

bool ends_word(char c) {
  return shell_blank(c) || (c != '\0' && std::strchr("\n;|&()<>`", c));
}

bool starts_with(std::string_view text, std::size_t at, std::string_view form) {
  return text.substr(at, form.size()) == form;
}

// The length of the operator that ends a command at line[at], or 0. What
// follows "$(", "<(" and "`" is a command of its own, and so is the
// rest of the line after the shell's separators.
std::size_t separator_length(std::string_view line, std::size_t at) {
  if (starts_with(line, at, "$((")) return 0;  // arithmetic, within a word
  static constexpr std::string_view forms[] = {";;&", ";;", ";&", "||", "|&", "&&",
                                               "&|",  "&!", "$(", "<(", ">(", ";",
                                               "|",   "&",  "(",  ")",  "`",  "\n"};
  for (const std::string_view form : forms)
    if (starts_with(line, at, form)) return form.size();
  return 0;
}

// The length of the redirection operator at line[at], with its file
// descriptor's digits before it, or 0.
std::size_t redirection_length(std::string_view line, std::size_t at) {
  std::size_t digits = at;
  while (digits < line.size() && line[digits] >= '0' && line[digits] <= '9')
    ++digits;
  static constexpr std::string_view forms[] = {"&>>", "&>", "<<<", "<<-", "<<", "<>",
                                               "<&",  ">>", ">|",  ">&",  "<",  ">"};
  for (const std::string_view form : forms)
    if (starts_with(line, digits, form) && !(digits > at && form[0] == '&'))
      return digits - at + form.size();
  return 0;
}

// Whether text is NAME= or NAME+=, which begins an assignment.
bool assignment_start(std::string_view text) {
  if (text.ends_with("+=")) text.remove_suffix(1);
  if (text.size() < 2 || !text.ends_with('=') || (text[0] >= '0' && text[0] <= '9')) return false;
  text.remove_suffix(1);
  return std::all_of(text.begin(), text.end(), [](char c) {
    return c == '_' || (c >= '0' && c <= '9') || (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z');
  });
}

// Appends line[at] up to and with the first close after it, or to the end,
// as it stands, and gives the byte after it.
std::size_t copy_raw(std::string_view line, std::size_t at, std::string_view close,
                     std::string& text) {
  const std::size_t found = line.find(close, at + 1);
  const std::size_t end = found == std::string_view::npos ? line.size() : found + close.size();
  text += line.substr(at, end - at);
  return end;
}

// Reads the word at line[at] into t and gives the byte after it. Quotes and
// backslashes are taken as the shell takes them; a quote left open runs to
// the end, as it does while the line is being typed. An arithmetic $((...))
// and an array's (...) after NAME= are part of the word.
std::size_t read_word(std::string_view line, std::size_t at, token& t) {
  while (at < line.size()) {
    const char c = line[at];
    const bool array = c == '(' && !t.quoted && assignment_start(t.text);
    if (starts_with(line, at, "$((")) {
      at = copy_raw(line, at, "))", t.text);
    } else if (array) {
      at = copy_raw(line, at, ")", t.text);
    } else if (ends_word(c) || starts_with(line, at, "$(")) {
      break;
    } else if (c == '\\') {
      t.quoted = true;
      if (at + 1 < line.size() && line[at + 1] != '\n') t.text += line[at + 1];
      at += 2;
    } else if (c == '\'' || starts_with(line, at, "$'")) {
      t.quoted = true;
      const bool escapes = c == '$';
      for (at += escapes ? 2 : 1; at < line.size() && line[at] != '\''; ++at) {
        if (escapes && line[at] == '\\' && at + 1 < line.size()) ++at;
        t.text += line[at];
      }
      ++at;
    } else if (c == '"') {
      t.quoted = true;
      for (++at; at < line.size() && line[at] != '"'; ++at) {
        if (line[at] == '\\' && at + 1 < line.size() && std::strchr("\"\\$`", line[at + 1])) ++at;
        t.text += line[at];
      }
      ++at;
    } else if (starts_with(line, at, "${")) {
      at = copy_raw(line, at, "}", t.text);
    } else {
      t.text += c;
      ++at;
    }
  }
  return std::min(at, line.size());
}

std::vector<token> tokens_of(std::string_view line) {
  std::vector<token> tokens;
  std::size_t at = 0;
  while (at < line.size()) {
    if (shell_blank(line[at])) {
      ++at;
    } else if (starts_with(line, at, "\\\n")) {
      at += 2;  // the line goes on
    } else if (line[at] == '#') {
      const std::size_t end = std::min(line.find('\n', at), line.size());
      tokens.push_back({kind::comment, at, end, {}});
      at = end;
    } else if (starts_with(line, at, "<(") || starts_with(line, at, ">(")) {
      tokens.push_back({kind::separator, at, at + 2, {}});
      at += 2;
    } else if (const std::size_t r = redirection_length(line, at)) {
      // The redirection's file belongs to it, so that the cursor there is in
      // the same command.
      token t{kind::redirection, at, at + r, {}};
      std::size_t next = t.end;
      while (next < line.size() && shell_blank(line[next]))
        ++next;
      token file{kind::word, next, next, {}};
      if (const std::size_t end = read_word(line, next, file); end > next) t.end = end;
      tokens.push_back(t);
      at = t.end;
    } else if (starts_with(line, at, "((")) {
      tokens.push_back({kind::word, at, at + 2, "(("});  // arithmetic, a command of its own
      at += 2;
    } else if (const std::size_t s = separator_length(line, at)) {
      tokens.push_back({kind::separator, at, at + s, {}});
      at += s;
    } else {
      token t{kind::word, at, at, {}};
      t.end = read_word(line, at, t);
      tokens.push_back(t);
      at = t.end;
    }
  }
  return tokens;
}

bool any_of(std::string_view word, std::initializer_list<std::string_view> list) {
  return std::find(list.begin(), list.end(), word) != list.end();
}

// The shells' reserved words, where a command may stand: each is a topic of
// its own, and a command may follow it.
bool reserved_word(const token& t) {
  return t.what == kind::word && !t.quoted &&
         any_of(t.text, {"((",     "if",     "then", "else",     "elif",    "fi",     "while",
                         "until",  "do",     "done", "!",        "{",       "}",      "esac",
                         "coproc", "begin",  "end",  "and",      "or",      "not",    "always",
                         "for",    "select", "case", "function", "foreach", "switch", "repeat"});
}

// The reserved words whose words up to the command's end are theirs: the
// loop's variable and list, the case's word, the function's name, the
// arithmetic's expression.
bool takes_the_rest(const std::string& word) {
  return any_of(word, {"((", "for", "select", "case", "function", "foreach", "switch", "repeat"});
}

// A word that sets a variable for the command: NAME=value.
bool assignment(const token& t) {
  const std::size_t equals = t.text.find('=');
  return t.what == kind::word && !t.quoted && equals != std::string::npos &&
         assignment_start(std::string_view(t.text).substr(0, equals + 1));
}

// A word that may name a subcommand, as "commit" after git: unquoted, letters
// first, then letters, digits, '-' and '_'.
bool subcommand_like(const token& t) {
  const std::string& w = t.text;
  auto letter = [](char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'); };
  return t.what == kind::word && !t.quoted && !w.empty() && letter(w[0]) &&
         std::all_of(w.begin(), w.end(), [&](char c) {
           return letter(c) || (c >= '0' && c <= '9') || c == '-' || c == '_';
         });
}

bool option_like(const token& t) {
  return t.what == kind::word && t.text.size() > 1 && t.text[0] == '-';
}

// A command that runs the command after it: its options (the short letters
// and long names that take a value of their own), and the words it takes
// before the command (timeout's duration).
struct wrapper {
  std::string_view name, short_values;
  std::initializer_list<std::string_view> long_values;
  int words_before = 0;
};

const wrapper wrappers[] = {
    {"sudo",
     "CDghprRtTUu",
     {"--close-from", "--chdir", "--group", "--host", "--prompt", "--chroot", "--role", "--type",
      "--command-timeout", "--other-user", "--user"}},
    {"doas", "Cu", {}},
    {"env", "CSu", {"--chdir", "--split-string", "--unset"}},
    {"time", "fo", {"--format", "--output"}},
    {"nohup", "", {}},
    {"nice", "n", {"--adjustment"}},
    {"command", "", {}},
    {"builtin", "", {}},
    {"exec", "a", {}},
    {"noglob", "", {}},
    {"nocorrect", "", {}},
    {"stdbuf", "eio", {}},
    {"timeout", "ks", {"--kill-after", "--signal"}, 1},
    {"watch", "n", {"--interval"}},
    {"xargs",
     "adEILnPs",
     {"--arg-file", "--delimiter", "--max-args", "--max-procs", "--max-chars",
      "--process-slot-var"}},
};

const wrapper* wrapper_named(const std::string& name) {
  for (const wrapper& w : wrappers)
    if (w.name == name) return &w;
  return nullptr;
}

// Whether the option word takes the next word as its value: a long one of
// the list ("-netns" too, as ip spells its own), or combined short letters
// that end in one that takes a value.
bool takes_value(std::string_view short_values, std::initializer_list<std::string_view> long_values,
                 const std::string& option) {
  if (any_of(option, long_values) || option.starts_with("--")) return any_of(option, long_values);
  for (std::size_t i = 1; i < option.size(); ++i)
    if (short_values.find(option[i]) != std::string_view::npos) return i + 1 == option.size();
  return false;
}

bool takes_value(const wrapper& w, const std::string& option) {
  return takes_value(w.short_values, w.long_values, option);
}

// A command whose own options may stand before its subcommand ("git -C dir
// log", "ip -br a"): those that take a value, and whether it takes any
// unique beginning of a subcommand's name, as ip does ("ip a").
struct subcommand_taker {
  std::string_view name, short_values;
  std::initializer_list<std::string_view> long_values;
  bool abbreviates = false;
};

const subcommand_taker subcommand_takers[] = {
    {"git",
     "Cc",
     {"--git-dir", "--work-tree", "--namespace", "--super-prefix", "--config-env", "--exec-path"}},
    {"ip", "nfbl", {"-netns", "-family", "-batch", "-loops", "-rcvbuf", "-rc"}, true},
    {"bridge", "b", {"-batch", "-netns"}, true},
    {"tc", "bn", {"-batch", "-netns", "-conf", "-cf"}, true},
    {"devlink", "b", {"-batch"}, true},
    {"docker", "cHl", {"--config", "--context", "--host", "--log-level"}},
};

const subcommand_taker* subcommand_taker_named(std::string_view name) {
  for (const subcommand_taker& t : subcommand_takers)
    if (t.name == name) return &t;
  return nullptr;
}

std::string last_part(const std::string& path) {
  const std::size_t slash = path.find_last_of('/');
  return slash == std::string::npos || slash + 1 == path.size() ? path : path.substr(slash + 1);
}

// What each token stands for: its own topic (the cursor on it), and the
// topic of the command it is part of (the cursor on a blank beside it),
// empty where there is none; for an option word, the command it is of; for
// a word of a command that a wrapper runs, the wrapper.
struct reading {
  std::vector<std::string> own, command, option_of, wrapper;
};

// A simple command as it is read: the command with its subcommands, the
// last wrapper that runs it, and the tokens that are of the command and
// that are its options.
struct command_read {
  std::string chain, wrapped;
  std::vector<std::size_t> of_command, options;
};

// A wrapper's own options and the words it takes before the command it
// runs, from tokens[k] on; gives where that command begins.
std::size_t read_wrapper_words(const std::vector<token>& tokens, std::size_t k, std::size_t to,
                               const wrapper& w, command_read& c, reading& r) {
  for (int before = w.words_before; k < to; ++k) {
    const token& o = tokens[k];
    if (o.what != kind::word) {
      c.of_command.push_back(k);
    } else if (option_like(o) && o.text != "--") {
      r.own[k] = c.wrapped + " " + o.text;
      if (takes_value(w, o.text) && k + 1 < to) r.own[++k] = c.wrapped;
    } else if (o.text == "--") {
      r.own[k] = c.wrapped;
    } else if (before > 0) {
      --before;
      r.own[k] = c.wrapped;
    } else {
      break;
    }
  }
  return k;
}

// Assignments, redirections and wrappers with their options, up to and
// with the command's name; gives the token after it.
std::size_t read_command_name(const std::vector<token>& tokens, std::size_t k, std::size_t to,
                              command_read& c, reading& r) {
  while (k < to && c.chain.empty()) {
    const token& t = tokens[k];
    const wrapper* w = t.what == kind::word ? wrapper_named(last_part(t.text)) : nullptr;
    if (t.what != kind::word || (assignment(t) && c.wrapped.empty())) {
      c.of_command.push_back(k++);
    } else if (assignment(t)) {
      r.own[k++] = c.wrapped;
    } else if (w) {
      c.wrapped = w->name;
      r.own[k++] = c.wrapped;
      k = read_wrapper_words(tokens, k, to, *w, c, r);
    } else {
      c.chain = last_part(t.text);
      c.of_command.push_back(k++);
    }
  }
  return k;
}

// The command's own options before its subcommand, which are of the command
// alone, and then the words of its subcommands; gives the token after them.
std::size_t read_subcommands(const std::vector<token>& tokens, std::size_t k, std::size_t to,
                             command_read& c, reading& r) {
  const subcommand_taker* taker = subcommand_taker_named(c.chain);
  for (; taker && k < to && option_like(tokens[k]) && tokens[k].text != "--"; ++k) {
    r.own[k] = c.chain + " " + tokens[k].text;
    r.option_of[k] = c.chain;
    if (takes_value(taker->short_values, taker->long_values, tokens[k].text) && k + 1 < to)
      r.own[++k] = c.chain;
  }
  for (; k < to && subcommand_like(tokens[k]); ++k) {
    c.chain += " " + tokens[k].text;
    c.of_command.push_back(k);
  }
  return k;
}

// Each token's topics once the command is read.
void give_topics(const std::vector<token>& tokens, std::size_t from, std::size_t to,
                 const command_read& c, reading& r) {
  const std::string topic = c.chain.empty() ? c.wrapped : c.chain;
  for (std::size_t i = from; i < to; ++i)
    r.command[i] = topic;
  for (const std::size_t i : c.of_command)
    r.own[i] = topic;
  for (const std::size_t i : c.options) {
    r.own[i] = c.chain + " " + tokens[i].text;
    r.option_of[i] = c.chain;
  }
  if (c.chain.empty() || c.wrapped.empty()) return;
  for (const std::size_t i : c.of_command)
    r.wrapper[i] = c.wrapped;
  for (const std::size_t i : c.options)
    r.wrapper[i] = c.wrapped;
}

// Reads one simple command, tokens[from, to), after any reserved words.
void read_command(const std::vector<token>& tokens, std::size_t from, std::size_t to, reading& r) {
  command_read c;
  std::size_t k = read_command_name(tokens, from, to, c, r);
  k = read_subcommands(tokens, k, to, c, r);
  for (bool options_end = false; k < to; ++k) {
    const token& t = tokens[k];
    options_end = options_end || (t.what == kind::word && t.text == "--");
    (option_like(t) && !options_end ? c.options : c.of_command).push_back(k);
  }
  give_topics(tokens, from, to, c, r);
}

// The keywords that come only inside a compound command, and the word that
// opens it ("" for any loop's: for, while, until, select).
struct part_of_compound {
  std::string_view keyword, opener;
  bool closes;
};
constexpr part_of_compound compound_parts[] = {
    {"then", "if", false}, {"elif", "if", false}, {"else", "if", false}, {"fi", "if", true},
    {"do", "", false},     {"done", "", true},    {"esac", "case", true}};

bool loop(std::string_view word) {
  return any_of(word, {"for", "while", "until", "select"});
}

// A keyword inside a compound command stands for the command that the line
// opened before it: "while" for the done of `while x; do y; done`, where the
// open compounds are kept in `open`, innermost last. Other words as they are.
std::string compound_of(const std::string& word, std::vector<std::string>& open) {
  for (const part_of_compound& part : compound_parts) {
    if (word != part.keyword) continue;
    for (std::size_t i = open.size(); i-- > 0;)
      if (part.opener.empty() ? loop(open[i]) : open[i] == part.opener) {
        std::string opener = open[i];
        if (part.closes) open.resize(i);
        return opener;
      }
    return word;
  }
  if (any_of(word, {"if", "case"}) || loop(word)) open.push_back(word);
  return word;
}

reading read_line_of(const std::vector<token>& tokens) {
  const std::vector<std::string> none(tokens.size());
  reading r{none, none, none, none};
  std::vector<std::string> open;  // the compound commands the line has opened
  for (std::size_t from = 0; from < tokens.size();) {
    std::size_t to = from;
    while (to < tokens.size() && tokens[to].what != kind::separator)
      ++to;
    std::size_t k = from;
    for (; k < to && reserved_word(tokens[k]); ++k) {
      const std::string& word = tokens[k].text;
      r.own[k] = compound_of(word, open);
      if (takes_the_rest(word)) {
        for (++k; k < to; ++k)
          r.own[k] = r.command[k] = word;
        break;
      }
    }
    std::size_t end = to;
    while (end > k && tokens[end - 1].what == kind::comment)
      --end;
    if (k < end) read_command(tokens, k, end, r);
    from = to + 1;
  }
  return r;
}

// The byte of the line that character `cursor` (from 1) stands on; past the
// end, the characters that would be there count one a byte.
std::size_t cursor_byte(std::string_view line, int cursor) {
  std::size_t at = 0;
  int characters = 1;
  while (at < line.size() && characters < cursor) {
    next_utf8(line, at);
    ++characters;
  }
  return at + static_cast<std::size_t>(cursor - characters);
}

// Whether a word is short options written together ("-xzf").
bool combined_short_options(const token& t) {
  const std::string& w = t.text;
  return !t.quoted && w.size() > 2 && w[0] == '-' && w[1] != '-' &&
         std::all_of(w.begin() + 1, w.end(), [](char c) {
           return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9');
         });
}

// The topic of a token with the cursor at byte c in it: among combined short
// options, the one under the cursor first ("tar -zf" on the z of -xzf).
shell_topic topic_of(const token& t, const reading& r, std::size_t k, std::size_t c) {
  const std::size_t at = c - t.begin;
  const bool letter = at < t.text.size() && ((t.text[at] >= 'a' && t.text[at] <= 'z') ||
                                             (t.text[at] >= 'A' && t.text[at] <= 'Z'));
  if (!r.option_of[k].empty() && combined_short_options(t) && at > 1 && letter)
    return {r.option_of[k] + " -" + t.text.substr(at), r.wrapper[k]};
  return {r.own[k], r.wrapper[k]};
}

}  // namespace

bool abbreviates_subcommands(std::string_view command) {
  const subcommand_taker* taker = subcommand_taker_named(command);
  return taker && taker->abbreviates;
}

std::string shell_command_topic(std::string_view line, int cursor) {
  return shell_command_at(line, cursor).text;
}

shell_topic shell_command_at(std::string_view line, int cursor) {
  const std::vector<token> tokens = tokens_of(line);
  const reading r = read_line_of(tokens);
  const std::size_t c = cursor_byte(line, std::max(cursor, 1));
  auto is_separator = [&](std::size_t k) { return tokens[k].what == kind::separator; };
  // On a token, or on the character just right of one, as the capture takes
  // the word just left of the cursor.
  for (std::size_t k = 0; k < tokens.size(); ++k)
    if (!is_separator(k) && tokens[k].begin <= c && c < tokens[k].end)
      return topic_of(tokens[k], r, k, c);
  for (std::size_t k = 0; k < tokens.size(); ++k)
    if (!is_separator(k) && tokens[k].end == c) return {r.own[k], r.wrapper[k]};
  // On a blank or an operator: the command it stands in, or the one after a
  // reserved word, or else the nearest command before it.
  std::optional<std::size_t> left, right;
  for (std::size_t k = 0; k < tokens.size(); ++k) {
    if (tokens[k].end <= c) left = k;
    if (tokens[k].begin > c && !right) right = k;
  }
  const bool left_here = left && !is_separator(*left);
  if (left_here && !r.command[*left].empty()) return {r.command[*left], r.wrapper[*left]};
  if (right && !is_separator(*right) && !r.command[*right].empty())
    return {r.command[*right], r.wrapper[*right]};
  if (left_here && !r.own[*left].empty()) return {r.own[*left], r.wrapper[*left]};
  for (std::size_t k = left ? *left + 1 : 0; k-- > 0;)
    if (!r.command[k].empty()) return {r.command[k], r.wrapper[k]};
  return {};
}

}  // namespace nebhelp
