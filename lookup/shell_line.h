// The command at a shell prompt: what a help key at the cursor of a shell's
// command line is about, read as the shell reads the line, past wrappers,
// with the command's subcommand and the option under the cursor.
#pragma once

#include <string>
#include <string_view>

namespace nebhelp {

// The text to look up for the cursor on character `cursor` (from 1) of the
// command line `line` (UTF-8), or on the blank just right of a word:
// - the command of the simple command there, with the subcommand words that
//   follow it ("git commit" for `git commit -m x`, the cursor anywhere in
//   it); a path's last part ("ls" for /bin/ls);
// - on an option word, the command and that word ("tar -xzf"); on the
//   command's own options before its subcommand, the command and that
//   option ("git -C" for `git -C dir log`, whose command is "git log");
// - past wrappers (sudo, env, time, nohup, command, exec, xargs, ...), their
//   options and leading assignments; on a wrapper's own word, the wrapper,
//   and on its option, the wrapper and the option;
// - on a reserved word (if, for, while, !, ...), that word; on one that comes
//   only inside a compound command (then, else, fi, do, done, esac), the
//   word that opened the command on the line before it ("while" for the
//   done of `while x; do y; done`), or the word itself where none did.
// Commands end at ; | || && & ( ) $( ` and new lines. Empty where the line
// holds no command near the cursor (blanks only, or a comment), for the
// line to be read as it is.
std::string shell_command_topic(std::string_view line, int cursor);

// The same topic, with the wrapper whose command it is ("sudo" for the cursor
// on x in `sudo x`), for where the wrapped command has no help of its own;
// among combined short options, the one under the cursor comes first ("tar
// -zf" for the z of `tar -xzf`).
struct shell_topic {
  std::string text, wrapper;
};
shell_topic shell_command_at(std::string_view line, int cursor);

// Whether the command takes any unique beginning of a subcommand's name in
// place of it, as ip does ("ip a" for "ip address").
bool abbreviates_subcommands(std::string_view command);

}  // namespace nebhelp
