#!/usr/bin/env bash
# F1 of contrib/nebhelp.tmux at a shell's prompt, pressed by a user through
# an attached client: in bash, zsh and fish, with a plain prompt and with
# one that sets the prompt marks of OSC 133, F1 with the cursor on the
# command line shows what the shell's own widget, Alt-h, shows for that
# line and cursor: the command with its subcommand, the option under the
# cursor, the builtin of the pane's own shell. On the output above the
# prompt (in copy mode) F1 still takes the word under the cursor.
source "$(dirname "$0")/lib.sh"
e2e_need zsh zsh
e2e_need fish fish
cd "$work"
widgets=$source_dir/contrib/shell

# One entry a line "NAME|TITLE", indexed in that order, so that "git commit"
# comes before the "git" that it begins. comm, xz, r and la are what the
# word under the cursor would find instead.
e2e_named_help_set <<'NAMES'
git commit|git-commit - record changes
git|git - the stupid content tracker
tar -x|tar -x, --extract - extract files
tar|tar - an archiving utility
grep -r|grep -r, --recursive - read all files under each directory
grep|grep - print lines that match patterns
ls -l|ls -l - use a long listing format
ls|ls - list directory contents
make|make - maintain program groups
comm|comm - compare two sorted files line by line
xz|xz - compress or decompress .xz files
r|r - redo the last command
la|la - the word under the cursor
strcpy|strcpy - copy a string
NAMES

# Each shell's builtins in a set of the user's: the pane's shell's come first.
for shell in bash zsh fish; do
  mkdir -p "$HOME/.local/share/nebhelp/builtins/$shell"
  (cd "$HOME/.local/share/nebhelp/builtins/$shell" && printf 'set \n0\n' >NEBHELP.IDX &&
    printf '#set (%s builtin) - set options\n' "$shell" >NEBHELP.TXT)
done

e2e_inner 80x25 source-file "$source_dir/contrib/nebhelp.tmux"
ti set -g @nebhelp-dir "$work"

# The title row without the mark of Tab's next match, which may come later.
row1() { e2e_capture | head -1 | sed -E 's/ +[0-9]+\/[0-9]+( [^ ]+)?$//; s/ *$//'; }
shown() { row1 | grep -q '^NEBHELP '; }
closed() { ! e2e_capture | grep -q '^NEBHELP '; }
cursor_x_is() { [ "$(ti display-message -p '#{cursor_x}')" = "$1" ]; }
line_back() { [ "$(ti capture-pane -p | grep . | tail -1)" = "$1" ] && cursor_x_is "$2"; }
# The pane's program is the shell again: the widget's nebhelp has ended.
shell_again() { [ "$(ti display-message -p '#{pane_current_command}')" = "$1" ]; }

# The title row as it settles: the "1/N" mark comes just after the entry.
settled_row1() {
  local before
  before=$(row1)
  sleep 0.1
  [ "$(row1)" = "$before" ]
}

# The title row that KEY shows, after which q closes the help.
title_for() {
  e2e_type "$1"
  e2e_until shown || true
  e2e_until settled_row1 || true
  row1
  e2e_type q
  e2e_until closed || true
}

# Waits for the prompt's last row to be MARK (the prompt alone).
prompt_is() { [ "$(ti capture-pane -p | grep . | tail -1)" = "$1" ]; }
fresh_prompt() {
  local mark=$1 i=0 end=$((SECONDS + e2e_patience))
  while ((SECONDS < end)); do
    ((i++ % 20)) || ti send-keys C-c
    prompt_is "$mark" && break
    sleep 0.05
  done
  ti send-keys -l clear
  ti send-keys Enter
  e2e_until prompt_is "$mark" || { echo "no prompt '$mark'; the pane shows:" >&2 && ti capture-pane -p >&2; }
}

# at SHELL PROMPT LINE LEFTS TITLE: LINE typed at a fresh prompt, the cursor
# LEFTS characters left of its end; F1 and Alt-h both show TITLE.
at() {
  local shell=$1 mark=$2 line=$3 lefts=$4 title=$5 what f1 alt_h
  what="$shell, ${mark:+prompt '$mark', }'$line' $lefts left of the end"
  fresh_prompt "$mark"
  ti send-keys -l "$line"
  ((lefts == 0)) || ti send-keys -N "$lefts" Left
  e2e_until cursor_x_is $((${#mark} + 1 + ${#line} - lefts)) || true
  alt_h=$(title_for M-h)
  # F1 reads the pane once the shell has drawn its line again. nebhelp gives
  # the old screen back before it ends, and F1 pressed while it still runs
  # reads nebhelp as the pane's program, not the shell at its prompt.
  e2e_until shell_again "$shell" || true
  e2e_until line_back "$mark $line" $((${#mark} + 1 + ${#line} - lefts)) || true
  f1=$(title_for F1)
  check "$what: Alt-h shows $title" grep -q "^NEBHELP $title" <<<"$alt_h"
  [ "$f1" = "$alt_h" ] || echo "F1 showed '$f1', Alt-h '$alt_h'" >&2
  check "$what: F1 shows what Alt-h shows" test "$f1" = "$alt_h"
}

# try SHELL START PROMPT SETUP...: the shell started by START in the pane,
# where SETUP commands set the prompt, which shows as PROMPT, and load the
# widget.
try() {
  local shell=$1 start=$2 mark=$3
  shift 3
  ti respawn-pane -k -c "$work" "${e2e_env/PATH=/PATH=$build_dir:} LANG=C.UTF-8 $start"
  # Keys typed before the shell's first prompt may be lost.
  e2e_until eval '[ "$(ti display-message -p "#{pane_current_command}")" = "$shell" ] &&
    ti capture-pane -p | grep -q .'
  local setup
  for setup; do
    ti send-keys -l "$setup"
    ti send-keys Enter
  done
  ti send-keys -l "source $widgets/nebhelp.$shell; echo widget-loaded"
  ti send-keys Enter
  e2e_until eval 'ti capture-pane -p | grep -q "^widget-loaded"' || true
  at "$shell" "$mark" 'git commit -m x' 8 'git-commit - record changes'
  at "$shell" "$mark" 'tar -xzf a.tar' 9 'tar -x, --extract'
  at "$shell" "$mark" 'grep -r word .' 8 'grep -r, --recursive'
  at "$shell" "$mark" 'ls -la' 2 'ls -l - use a long listing format'
  at "$shell" "$mark" 'sudo make install' 10 'make - maintain'
  at "$shell" "$mark" 'set -e' 0 "set ($shell builtin)"
}

osc_a=$'\e]133;A\a' osc_b=$'\e]133;B\a'
try bash "bash --norc --noprofile -i" 'me@host:~$' "PS1='me@host:~\$ '"
try bash "bash --norc --noprofile -i" 'me$' "PS1='\\[\\e]133;A\\a\\]me\$ \\[\\e]133;B\\a\\]'"
try zsh "zsh -f -i" 'host%' "PROMPT='host%% '"
try zsh "zsh -f -i" 'host%' "PROMPT=\$'%{\\e]133;A\\a%}host%% %{\\e]133;B\\a%}'"
try fish "fish --no-config -i" 'me ~>' "function fish_prompt; printf 'me ~> '; end"
try fish "fish --no-config -i" '❯' "function fish_prompt; printf '\\e]133;A\\a❯ \\e]133;B\\a'; end"

# Output above the prompt: copy mode's cursor on a word of it.
fresh_prompt '❯'
ti send-keys -l 'echo use strcpy here'
ti send-keys Enter
e2e_until eval 'ti capture-pane -p | grep -q "^use strcpy here"'
ti send-keys -l 'git commit -m x'
ti copy-mode
ti send-keys -X top-line
ti send-keys -X start-of-line
ti send-keys -X cursor-down
ti send-keys -X -N 5 cursor-right
check "output above the prompt: F1 takes the word under the cursor" \
  grep -q '^NEBHELP strcpy - copy a string' <<<"$(title_for F1)"
ti send-keys -X cancel
e2e_done
