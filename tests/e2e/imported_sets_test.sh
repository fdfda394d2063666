#!/usr/bin/env bash
# The sets that the imports make from this machine's own sources, into a
# scratch HOME: the shells' builtins, every info manual installed and this
# repository's README and docs. Each is a sound pair with no control byte, and
# at a bash prompt in tmux the widget shows the builtin entries of cd, export
# and read, in the info set alone findutils' node for xargs and coreutils' for
# sort, and in the repository's set nebhelp-index's man page; through the
# search path, ls(1) and then, on the next-match key, coreutils' node. What
# the machine lacks is skipped.
source "$(dirname "$0")/lib.sh"
unset XDG_DATA_HOME INFOPATH
export SHELL=/bin/bash # bash's entries first, as at a bash prompt
user=$HOME/.local/share/nebhelp
cd "$work"

# A sound pair: the check finds nothing, and no byte below 0x20 but the line
# feed, nor 0x7F, is in the text.
sound_set() {
  "$build_dir/nebhelp-index" -C "$1" --check >/dev/null &&
    ! LC_ALL=C grep -q '[[:cntrl:]]' "$1/NEBHELP.TXT"
}

check "nebhelp-man --builtins writes the user's builtins sets" \
  "$build_dir/nebhelp-man" --builtins
for shell in bash zsh fish; do
  check "$shell's builtins set is sound" sound_set "$user/builtins/$shell"
done
check "bash's builtins are in its set" grep -qx 'read ' "$user/builtins/bash/NEBHELP.IDX"

have_info=no
if compgen -G '/usr/share/info/*.info*' >/dev/null || compgen -G '/usr/local/share/info/*.info*' >/dev/null; then
  have_info=yes
  # What is checked is the set, not the time: under the sanitizers and a loaded
  # machine the Python manual alone can take longer than a manual's 10 s.
  check "nebhelp-info writes the user's info set from every manual" env NEBHELP_INFO_MANUAL_MS=300000 "$build_dir/nebhelp-info"
  check "the info set is sound" sound_set "$user/info"
else
  e2e_skip "no info manual is installed"
fi

e2e_start_command "PS1='> ' bash --norc --noprofile -i"
e2e_wait_for '^> ?$'
e2e_run "source $source_dir/contrib/shell/nebhelp.bash"

# help_on DIR LINE TITLE: Alt-h on LINE at a prompt in DIR shows the entry
# whose first row is "NEBHELP TITLE"; Ctrl-C ends it, and the line is back.
# The widget's Tab puts the mark of the match ("1/3 builtins") at its right.
first_row_is() { [ "$(e2e_capture | head -1 | sed -E 's| +[0-9]+/[0-9]+ [^ ]+$||')" = "$1" ]; }
help_on() {
  local dir=$1 line=$2 title=$3 shown=0
  e2e_run "cd '$dir' && clear"
  e2e_wait_for '^> ?$'
  e2e_type -l "$line"
  e2e_type C-a M-h
  e2e_until first_row_is "NEBHELP $title" || {
    e2e_capture >&2
    shown=1
  }
  e2e_type C-c
  e2e_wait_for "^> $line" || shown=1
  e2e_type C-a C-k
  return $shown
}

check "cd at the prompt: bash's cd" \
  help_on "$user/builtins/bash" 'cd /tmp' 'cd (bash builtin) - Change the shell working directory.'
check "export at the prompt: bash's export" \
  help_on "$user/builtins/bash" 'export A=1' 'export (bash builtin) - Set export attribute for shell variables.'
check "read at the prompt: bash's read" \
  help_on "$user/builtins/bash" 'read -r line' \
  'read (bash builtin) - Read a line from the standard input and split...'

if [ $have_info = yes ] && grep -qx xargs "$user/info/NEBHELP.IDX"; then
  check "xargs in the info set: findutils' node" \
    help_on "$user/info" 'xargs -0 rm' '(find)Invoking xargs'
else
  e2e_skip "findutils' info manual is not installed"
fi
if [ $have_info = yes ] && grep -qx sort "$user/info/NEBHELP.IDX"; then
  check "sort in the info set: coreutils' node" \
    help_on "$user/info" 'sort -n file' '(coreutils)sort invocation - Sort text files'
else
  e2e_skip "coreutils' info manual is not installed"
fi

# From any directory, at a prompt: the builtins come first, and ls, which the
# builtins lack, is ls(1) of the commands; the next-match key then shows
# coreutils' node of the info set.
first_row_has() { e2e_capture | head -1 | grep -qF -- "$1"; }
# Waits for the first row to show TEXT; shows the pane when it does not.
shows_first() { e2e_until first_row_has "$1" || { e2e_capture >&2 && false; }; }
# Pages on to the final key, where the next-match key counts: each Space
# once the page before it has been drawn whole (it differs from the last and
# holds still), so that none goes on past the last page to the final key.
page_after() {
  local now
  now=$(e2e_capture)
  [ "$now" != "$1" ] && sleep 0.1 && [ "$(e2e_capture)" = "$now" ]
}
page_to_the_end() {
  local shown
  shown=$(e2e_capture)
  while grep -q '<More>' <<<"$shown"; do
    e2e_type Space
    e2e_until page_after "$shown" || return 0
    shown=$(e2e_capture)
  done
}
nebhelp_on() {
  e2e_run "cd && clear && nebhelp --context prompt --next-key 9 --line '$1' --cursor 1"
}
nebhelp_on 'read -r line'
check "read at a prompt anywhere: bash's read first" \
  shows_first 'NEBHELP read (bash builtin) - Read a line'
e2e_type C-c
if [ $have_info = yes ] && grep -qx ls "$user/info/NEBHELP.IDX" && man -w 1 ls >/dev/null 2>&1; then
  "$build_dir/nebhelp-man" -C "$user/commands" --section 1 ls >/dev/null
  e2e_wait_for '^> ?$'
  nebhelp_on 'ls'
  check "ls at a prompt: ls(1) of the commands" shows_first 'NEBHELP ls - list directory contents'
  check "ls at a prompt: the first of two matches" shows_first '1/2 commands'
  page_to_the_end
  e2e_type Tab
  check "ls, then the next-match key: coreutils' ls invocation" \
    shows_first 'NEBHELP (coreutils)ls invocation'
  e2e_type C-c
else
  e2e_skip "ls(1) or coreutils' info manual is not installed"
fi

# Each shell's own builtins first, as the integrations ask with --shell:
# SHELL|CONTEXT|LINE|CURSOR|TITLE, each where that shell's set was made.
# The keywords inside a compound command lead to the command that the line
# opened; in code a builtin's whole name is found where its word ends in "(".
builtin_on() {
  local shell=$1 context=$2 line=$3 cursor=$4
  e2e_run "cd && clear && nebhelp --context $context --shell $shell --whole-words --next-key 9 --line '$line' --cursor $cursor"
}
while IFS='|' read -r shell context line cursor title; do
  if [ ! -f "$user/builtins/$shell/NEBHELP.IDX" ]; then
    e2e_skip "$shell's builtins set was not made"
    continue
  fi
  e2e_wait_for '^> ?$'
  builtin_on "$shell" "$context" "$line" "$cursor"
  check "$shell, $context: '$line' at $cursor: $title" shows_first "NEBHELP $title"
  e2e_type C-c
done <<'CASES'
fish|prompt|set -gx FOO 1|1|set (fish builtin)
bash|prompt|set -e|1|set (bash builtin)
zsh|prompt|cd /tmp|1|cd (zsh builtin)
fish|prompt|cd /tmp|1|cd (fish builtin)
fish|prompt|for x in a b; echo $x; end|7|for (fish builtin)
bash|prompt|while true; do sleep 1; done|25|while (bash keyword)
bash|prompt|until false; do sleep 1; done|14|until (bash keyword)
bash|prompt|for f in *.c; do gcc -c $f; done|7|for (bash keyword)
bash|code|  cd(x);|3|cd (bash builtin)
CASES

# The build makes the repository's own set; the one at the repository's top
# leads to the dev build's.
check "this repository's set is sound" sound_set "$build_dir/help"
check "nebhelp-index in the repository's set: its man page" \
  help_on "$build_dir/help" 'nebhelp-index --from README.md' 'docs/man/nebhelp-index.1.scd'
if [ "$(readlink -f "$source_dir/NEBHELP.IDX")" = "$build_dir/help/NEBHELP.IDX" ]; then
  check "nebhelp-index in a pane at the repository's top: its man page" \
    help_on "$source_dir" 'nebhelp-index -C DIR' 'docs/man/nebhelp-index.1.scd'
fi
e2e_done
