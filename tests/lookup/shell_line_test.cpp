// The command that a help key at a shell prompt is about: the line read as
// the shell reads it, the cursor ('@' in the cases, counted in characters)
// anywhere in a command.
#include "lookup/shell_line.h"

#include <gtest/gtest.h>

#include <string>

namespace nebhelp {
namespace {

std::string topic_at_marker(std::string line) {
  const std::size_t marker = line.find('@');
  int cursor = 1;
  for (std::size_t i = 0; i < marker; ++i)
    cursor += (static_cast<unsigned char>(line[i]) & 0xC0) != 0x80;
  line.erase(marker, 1);
  return shell_command_topic(line, cursor);
}

TEST(shell_line, gives_the_command_under_the_cursor) {
  struct {
    const char* line;
    const char* topic;
  } cases[] = {
      // The command with its subcommand, wherever the cursor is in it.
      {"@git commit -m x", "git commit"},
      {"git com@mit -m x", "git commit"},
      {"git commit@ -m x", "git commit"},
      {"git commit -m x@", "git commit"},
      {"git commit -m@ x", "git commit -m"},
      {"git commit -m  @ x", "git commit"},
      {"/usr/bin/git log@", "git log"},
      {"cloud vm describe @my-vm --zone=z", "cloud vm describe my-vm"},
      {"cat /etc/pass@wd", "cat"},
      {"git rm -- -fi@le", "git rm"},
      {"grep 'x' -@r", "grep -r"},
      // Option words.
      {"ls -la@", "ls -la"},
      {"ls -la @", "ls"},
      {"tar -@xzf $f", "tar -xzf"},
      {"./configure --pre@fix=/usr", "configure --prefix=/usr"},
      {"grep -r@ x .", "grep -r"},
      // The command's own options before its subcommand, and their values.
      {"git -C /tmp l@og", "git log"},
      {"git -C /tmp log -@p", "git log -p"},
      {"git -@C /tmp log", "git -C"},
      {"git -C /t@mp log", "git"},
      {"git --no-pager di@ff --stat", "git diff"},
      {"git -c a=b --git-dir x st@atus", "git status"},
      {"ip -br @a", "ip a"},
      {"ip -n ns1 link sh@ow dev x", "ip link show dev x"},
      {"grep -r pat@tern .", "grep"},
      // Among combined short options, the one under the cursor first.
      {"tar -x@zf f", "tar -zf"},
      {"tar -xz@f f", "tar -f"},
      {"ls -l@a", "ls -a"},
      {"head -n@5 f", "head -n5"},
      {"ls --col@or=auto", "ls --color=auto"},
      // Wrappers, their options and assignments.
      {"sudo env A=1 ma@ke", "make"},
      {"sudo env A=1 make@", "make"},
      {"su@do env A=1 make", "sudo"},
      {"sudo e@nv A=1 make", "env"},
      {"sudo env A@=1 make", "env"},
      {"sudo -u@ root make install", "sudo -u"},
      {"sudo -u ro@ot make install", "sudo"},
      {"sudo -u root make inst@all", "make install"},
      {"sudo -Eu root @make", "make"},
      {"A=1 B@=2 make -j4", "make"},
      {"/usr/bin/env -i PATH=/bin @ls", "ls"},
      {"time -p nohup nice -n 5 command exec xargs -0 -n 1 grep -@r x", "grep -r"},
      {"time -p nohup nice -n 5 command exec xargs -0 -n 1 gr@ep -r x", "grep"},
      {"time -p nohup nice -n @5 command ls", "nice"},
      {"xar@gs -0 rm", "xargs"},
      {"timeout 5@ ls", "timeout"},
      {"timeout -s KILL 5 l@s", "ls"},
      {"sudo -i@", "sudo -i"},
      {"sudo @", "sudo"},
      {"exec >lo@g", "exec"},
      // Commands end at the shell's operators, and at new lines.
      {"cat f.c | gr@ep -r x && make; ls", "grep"},
      {"cat f.c | grep -r x && ma@ke; ls", "make"},
      {"cat f.c | grep -r x && make; l@s", "ls"},
      {"a.out || ec@ho failed & wait", "echo failed"},
      {"a.out || echo failed & wa@it", "wait"},
      {"(cd src && ma@ke)", "make"},
      {"echo $(dat@e +%s) `uname -r`", "date"},
      {"echo $(date +%s) `una@me -r`", "uname"},
      {"e@cho $(date +%s)", "echo"},
      {"diff <(s@ort -u a) b", "sort"},
      {"make\nl@s -l", "ls"},
      {"make \\\n  inst@all", "make install"},
      {"ls |@& less", "ls"},
      {"ls | @", "ls"},
      {"ls;   @ grep -c x", "grep"},
      // Reserved words, and the command after them.
      {"i@f grep -q x f; then make; fi", "if"},
      {"if gr@ep -q x f; then make; fi", "grep"},
      {"if grep -q x f; th@en make; fi", "if"},
      {"if grep -q x f; then ma@ke; fi", "make"},
      {"if grep -q x f; then make; f@i", "if"},
      {"if @ grep -q x f", "grep"},
      {"@! grep -q x", "!"},
      {"! gr@ep -q x", "grep"},
      {"for @f in *.c; do gcc -c $f; done", "for"},
      {"for f in *.c; d@o gcc -c $f; done", "for"},
      {"for f in *.c; do gcc -@c $f; done", "gcc -c"},
      {"while true; do sleep 1; do@ne", "while"},
      {"for f in a; do while x; do y; done; d@one", "for"},
      {"until x; do case $a in b) if y; then z; fi;; es@ac; done", "case"},
      {"d@one", "done"},
      {"begin; make; end; and mak@e; or not grep x", "make"},
      {"begin; make; end; and make; or not gr@ep -q x", "grep"},
      {"printf '%s' i@f", "printf"},
      {"(( i@++ )) && ls", "(("},
      {"(( i++ )) && l@s", "ls"},
      // Quotes and expansions are the shell's: no operator inside them.
      {"'git' commit -m 'a;@ b' | wc", "git commit"},
      {"git commit -m \"a && @b", "git commit"},
      {"echo ${x:-a;b} | w@c -l", "wc"},
      {"echo a\\;b | w@c", "wc"},
      {"grep -c x <in >o@ut", "grep"},
      {"2>/dev/null @make all", "make all"},
      {"echo $((1 + @2)) | wc", "echo"},
      {"a=(1 2) b+=(3) l@s", "ls"},
      {"ls >out 2>&1 -@la", "ls -la"},
      // Characters, not bytes, before the cursor.
      {"echo é€; grep -@r x", "grep -r"},
      // Nothing to take from the line: it is read as it is.
      {"ls # strc@py", ""},
      {"@", ""},
      {"   @ ", ""},
      {"A=1@", ""},
      {"a=(1 @2)", ""},
  };
  for (const auto& c : cases)
    EXPECT_EQ(topic_at_marker(c.line), c.topic) << c.line;
  EXPECT_EQ(shell_command_topic("ls -la", 1'000'000), "ls") << "far past the end";
}

TEST(shell_line, names_the_wrapper_of_a_wrapped_command) {
  struct {
    const char* line;
    const char* topic;
    const char* wrapper;
  } cases[] = {
      {"sudo @x", "x", "sudo"},         {"xargs -0 x@", "x", "xargs"},
      {"env A=1 x -@a", "x -a", "env"}, {"sudo env A=1 ma@ke", "make", "env"},
      {"su@do x", "sudo", ""},          {"ma@ke", "make", ""},
  };
  for (const auto& c : cases) {
    std::string line = c.line;
    const std::size_t marker = line.find('@');
    line.erase(marker, 1);
    const shell_topic t = shell_command_at(line, static_cast<int>(marker) + 1);
    EXPECT_EQ(t.text, c.topic) << c.line;
    EXPECT_EQ(t.wrapper, c.wrapper) << c.line;
  }
}

}  // namespace
}  // namespace nebhelp
