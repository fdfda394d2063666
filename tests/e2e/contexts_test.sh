#!/usr/bin/env bash
# F1 through the tmux bindings picks the order of the user's help sets by
# the pane's program: at a shell's prompt the commands come first, in any
# other program the programming set, in Python the Python set with the name's
# qualifiers, and @nebhelp-context overrides them.
# The popup shows the next match on Tab and helps on a miss.
source "$(dirname "$0")/lib.sh"
user=$work/.local/share/nebhelp
mkdir -p "$user/commands" "$user/programming" "$user/python"
(cd "$user/commands" && e2e_help_set <<<'#kill - send a signal to a process')
(cd "$user/python" && printf '#os.kill - send a signal, in Python\n' >NEBHELP.TXT &&
  printf 'os.kill\n0\n' >NEBHELP.IDX)
(cd "$user/programming" && e2e_help_set <<<'#kill - send a signal to a process or a group')
load=(source-file "$source_dir/contrib/nebhelp.tmux")
e2e_inner 100x30 "${load[@]}"

# Presses F1 on the pane's first row and checks the popup's first row.
press() {
  local what=$1 first=$2
  e2e_type F1
  e2e_wait_for "NEBHELP kill" || true
  check "$what" grep -qx "NEBHELP kill - $first" <<<"$(e2e_capture | head -1 | sed 's/  *[0-9]\/2 .*//')"
}

# A shell's prompt: the pane's program is bash.
ti send-keys -t inner -l "clear; printf 'kill at the prompt\\e[1;2H'; read -rs"
ti send-keys -t inner Enter
e2e_wait_for '^kill at the prompt'
press "at a shell prompt: the commands first" "send a signal to a process"
# The mark is drawn once the entry is on the screen, so it may come after it.
row1_ends() { e2e_capture | head -1 | grep -q -- "$1\$"; }
check "the match is 1 of 2, from the commands" e2e_until row1_ends '1/2 commands'
e2e_type Tab
e2e_wait_for '2/2 programming'
check "Tab: the next match, from the programming set" \
  grep -q '^NEBHELP kill - send a signal to a process or a group' <<<"$(e2e_capture)"
e2e_type q
e2e_wait_for '^kill at the prompt'

# Another program: the programming set first, unless @nebhelp-context says.
ti send-keys -t inner Enter
ti send-keys -t inner -l "clear; printf 'kill in cat\\e[1;2H'; exec cat"
ti send-keys -t inner Enter
e2e_wait_for 'kill in cat'
running_cat() { [ "$(ti display-message -p '#{pane_current_command}')" = cat ]; }
e2e_until running_cat
press "in another program: the programming set first" "send a signal to a process or a group"
e2e_type q
e2e_wait_for 'kill in cat'
ti set -g @nebhelp-context prompt
press "@nebhelp-context prompt: the commands first" "send a signal to a process"
e2e_type q
e2e_wait_for 'kill in cat'

# Python: its set first, the name at the cursor with its qualifier.
ti set -gu @nebhelp-context
ti respawn-pane -k -t inner "python3 -c \"import sys, time; sys.stdout.write('\\033[2J\\033[Hos.kill(pid, 9)\\033[1;5H'); sys.stdout.flush(); time.sleep(60)\""
e2e_wait_for '^os.kill'
running_python() { [ "$(ti display-message -p '#{pane_current_command}')" = python3 ]; }
e2e_until running_python
e2e_type F1
e2e_wait_for 'NEBHELP os.kill' || true
check "in python3: the Python set's qualified name" \
  grep -q '^NEBHELP os.kill - send a signal, in Python' <<<"$(e2e_capture)"
e2e_type q
e2e_until e2e_no_popup || true

# A miss: the topic and the nearest names, and a digit shows one.
ti respawn-pane -k -t inner "$e2e_shell"
ti set -gu @nebhelp-context
ti send-keys -t inner -l "clear; printf 'kil\\e[1;2H'; read -rs"
ti send-keys -t inner Enter
e2e_wait_for '^kil'
e2e_type F1
e2e_wait_for 'Press 1'
check "a miss: the nearest name" grep -q '^  1 kill$' <<<"$(e2e_capture)"
e2e_type 1
e2e_wait_for 'NEBHELP kill'
e2e_type q
e2e_until e2e_no_popup || true
check "the popup closed" e2e_no_popup
e2e_done
