#include "builtins/bash_help.h"

#include <algorithm>

#include "authoring/entry_lines.h"
#include "authoring/line_text.h"
#include "builtins/shell_run.h"

namespace nebhelp {

// No globbing, so that "[[" and "{" stay names; "((" and the arithmetic for
// loop are help topics of their own, though neither is a keyword.
const char* const bash_help_script = R"(set -f
for n in $(compgen -b); do printf '\001b%s\n' "$n"; help -m -- "$n" 2>/dev/null; done
for n in $(compgen -k) '(('; do
  printf '\001k%s\n' "$n"
  help -m -- "$n" 2>/dev/null
  if [ "$n" = for ]; then help -m -- 'for ((' 2>/dev/null; fi
done
)";

namespace {

// Keywords that only ever come inside a compound command, and that command;
// of the loops that "do" and "done" close, and the commands that "in" comes
// in, "for", the first of them. A line gives the command it opened instead.
struct compound_part {
  const char* keyword;
  const char* command;
};
constexpr compound_part parts[] = {
    {"then", "if"}, {"elif", "if"},  {"else", "if"},   {"fi", "if"}, {"in", "for"},
    {"do", "for"},  {"done", "for"}, {"esac", "case"}, {"}", "{"},   {"]]", "[["}};

struct help_block {
  std::string_view head, description, text;
};

// What `help -m` printed, topic by topic: each begins with a line "NAME",
// and the line after it is "    head - description".
std::vector<help_block> help_blocks(std::string_view text) {
  std::vector<help_block> out;
  std::size_t at = 0;
  while ((at = text.find("NAME\n", at)) != std::string_view::npos) {
    if (at > 0 && text[at - 1] != '\n') {
      ++at;
      continue;
    }
    std::size_t end = text.find("\nNAME\n", at);
    end = end == std::string_view::npos ? text.size() : end + 1;
    help_block b;
    b.text = text.substr(at, end - at);
    std::string_view line = b.text.substr(5, b.text.find('\n', 5) - 5);
    line.remove_prefix(std::min(line.find_first_not_of(' '), line.size()));
    const std::size_t dash = line.find(" - ");
    b.head = line.substr(0, dash);
    if (dash != std::string_view::npos) b.description = line.substr(dash + 3);
    out.push_back(b);
    at = end;
  }
  return out;
}

}  // namespace

std::vector<shell_entry> bash_entries(std::string_view output, const code_page_converter& to_cp437,
                                      std::size_t& dropped) {
  std::vector<shell_entry> out;
  std::vector<std::string> helpless;
  for (std::size_t at = output.find('\x01'); at != std::string_view::npos;) {
    const std::size_t next = output.find('\x01', at + 1);
    std::string_view chunk =
        output.substr(at + 1, (next == std::string_view::npos ? output.size() : next) - at - 1);
    at = next;
    const std::size_t line_end = std::min(chunk.find('\n'), chunk.size());
    if (line_end < 2) continue;
    const std::string kind = chunk[0] == 'b' ? "builtin" : "keyword";
    const std::string name(chunk.substr(1, line_end - 1));
    chunk.remove_prefix(std::min(line_end + 1, chunk.size()));
    // An older bash takes a name as the start of every topic it begins:
    // only the topics of this name itself.
    shell_entry e{"", kind, {name}, "", ""};
    std::string text;
    for (const help_block& b : help_blocks(chunk)) {
      if (first_word(b.head) != name) continue;
      if (e.head.empty()) {
        e.head = to_code_page(to_cp437, b.head);
        e.description = to_code_page(to_cp437, b.description);
      }
      text += b.text;
    }
    if (e.head.empty()) {
      helpless.push_back(name);
      continue;
    }
    e.body = fitted_body(to_code_page(to_cp437, text), dropped);
    out.push_back(std::move(e));
  }
  for (const compound_part& p : parts) {
    if (std::find(helpless.begin(), helpless.end(), p.keyword) == helpless.end()) continue;
    const auto command = std::find_if(
        out.begin(), out.end(), [&](const shell_entry& e) { return e.names.front() == p.command; });
    if (command != out.end()) command->names.emplace_back(p.keyword);
  }
  return out;
}

shell_read read_bash_help(int deadline_ms, std::string& output, diagnostics& problems) {
  // No startup file of any kind: the builtins as bash itself has them.
  return run_shell({"bash", "--norc", "--noprofile", "-c", bash_help_script}, {"BASH_ENV=", "ENV="},
                   deadline_ms, output, problems);
}

}  // namespace nebhelp
