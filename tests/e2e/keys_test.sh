#!/usr/bin/env bash
# Keys as a user presses them in a tmux pane, checked by nebhelp's exit
# status: keys typed ahead of the reads and after the last one are kept, keys
# with Shift, Ctrl and Alt give the PC's codes, the keypad is read in
# application mode and given back numeric, every character counts, Ctrl-C
# and Escape end a long entry at its pause, and with tmux's extended keys
# Ctrl-Enter, Ctrl-Tab and Ctrl-Backspace count, asked for only while
# nebhelp reads keys.
source "$(dirname "$0")/lib.sh"
nebhelp=$build_dir/nebhelp
cd "$work"
{
  echo '#long - an entry of two pages'
  for i in $(seq -w 1 25); do echo "line $i"; done
  echo '#three - an entry of three pauses'
  for i in $(seq -w 1 65); do echo "row $i"; done
  echo '#printf - formatted output'
  echo 'Writes its arguments under the control of a format.'
} | e2e_help_set

e2e_start 80x25 pane
n=0
# Types run n's command and waits until its clear has taken away the screen
# of the run before, whose text the waits that follow must not find.
cleared() { ! e2e_capture | grep -q "run$((n - 1)) status="; }
start_run() {
  e2e_run "$1"
  e2e_until cleared
}

# Typed while the shell starts nebhelp, before it reads a key: the first one
# goes on from " <More>", the second ends the run with its code, Enter's 13.
# (Without echo, so that the keys do not move the cursor off the word first.)
n=$((n + 1))
start_run "clear; printf long; stty -echo; sleep 0.5; $nebhelp; s=\$?; stty echo; echo run$n status=\$s"
# Once sleep (or, on a slow machine, nebhelp after it) runs, echo is off.
past_echo() { [[ $(tm display-message -p -t main '#{pane_current_command}') =~ ^(sleep|nebhelp)$ ]]; }
e2e_until past_echo || true
e2e_type x Enter
e2e_wait_for "run$n status="
check "typed ahead: Enter is 13" grep -q "run$n status=13\$" <<<"$(e2e_capture)"
check "typed ahead: the pause and the final key" grep -q 'line 25' <<<"$(e2e_capture)"

# Typed with the final key: what nebhelp does not read reaches the shell.
n=$((n + 1))
start_run "clear; printf printf; $nebhelp; echo run$n status=\$?"
e2e_wait_for 'formatted output'
e2e_type -l "qecho typed after"
e2e_type Enter
e2e_wait_for "^typed after"
check "typed after the final key: kept for the shell" grep -q "run$n status=113" <<<"$(e2e_capture)"

# A key without a character at the last " <More>" leaves its second code for
# the final read, which gives it at once: the PC's code of the key with its
# modifiers is the status. The others are pressed as the final key.
keypad() { tm display-message -p -t main '#{keypad_flag}'; }
for pressed in "S-F1 84" "C-F1 94" "M-F1 104" "S-F10 93" "S-F11 135" "C-F12 138" "M-F12 140" \
  "C-Left 115" "C-Right 116" "C-End 117" "C-NPage 118" "C-Home 119" "C-PPage 132" \
  "M-BSpace 14" "M-Enter 28" "M-a 30" "M-Up 152"; do
  set -- $pressed
  n=$((n + 1))
  start_run "clear; printf long; $nebhelp; echo run$n status=\$?"
  e2e_wait_for '<More>'
  e2e_type "$1"
  e2e_wait_for "run$n status="
  check "$1 at the last pause: 0 and then $2" grep -q "run$n status=$2\$" <<<"$(e2e_capture)"
done
for pressed in "KPEnter 13" "Enter 13" "KP5 53" "KP/ 47" "M-Space 32" "C-c 3"; do
  set -- $pressed
  n=$((n + 1))
  start_run "clear; printf printf; $nebhelp; echo run$n status=\$?"
  e2e_wait_for 'formatted output'
  [ "$1" != KPEnter ] || check "application keypad while reading keys" test "$(keypad)" = 1
  e2e_type "$1"
  e2e_wait_for "run$n status="
  check "$1 as the final key: $2" grep -q "run$n status=$2\$" <<<"$(e2e_capture)"
done
check "numeric keypad again after the run" test "$(keypad)" = 0
n=$((n + 1))
start_run "clear; printf printf; sh -c 'echo \$\$ >pid; exec \"\$1\"' sh $nebhelp; echo run$n status=\$?"
e2e_wait_for 'formatted output'
check "application keypad before the kill" test "$(keypad)" = 1
kill -TERM "$(cat pid)"
e2e_wait_for "run$n status=143"
check "numeric keypad again after SIGTERM" test "$(keypad)" = 0

# Characters that the PC set lacks still count, as 254.
for typed in € Д; do
  n=$((n + 1))
  start_run "clear; printf printf; $nebhelp; echo run$n status=\$?"
  e2e_wait_for 'formatted output'
  e2e_type -l "$typed"
  e2e_wait_for "run$n status="
  check "$typed: one code, 254" grep -q "run$n status=254\$" <<<"$(e2e_capture)"
done

# Ctrl-C and Escape at " <More>" end the run at once, as its final key would:
# Ctrl-C at the only pause of an entry, Escape at the first of three.
for pressed in "C-c long line 3" "Escape three row 27"; do
  set -- $pressed
  n=$((n + 1))
  start_run "clear; printf $2; $nebhelp; echo run$n status=\$?"
  e2e_wait_for '<More>'
  e2e_type "$1"
  e2e_wait_for "run$n status=$4\$"
  check "$1 at a pause: the page as it stands" grep -q "$3 20" <<<"$(e2e_capture)"
  check "$1 at a pause: no further page" test "$(e2e_capture | grep -c "$3 21")" = 0
done

# With extended keys, Ctrl-Enter and Ctrl-Backspace as the final key, and
# Ctrl-Tab at the last pause, whose second code is the status. Once nebhelp
# has ended, tmux sends nothing for Ctrl-Enter: cat shows only the x after it.
tm set -g extended-keys on
for pressed in "C-Enter printf 10" "C-BSpace printf 127" "C-Tab long 148"; do
  set -- $pressed
  n=$((n + 1))
  start_run "clear; printf $2; $nebhelp; echo run$n status=\$?; cat -v"
  e2e_wait_for '<More>|formatted output'
  e2e_type "$1"
  e2e_wait_for "run$n status="
  check "extended keys: $1 gives $3" grep -q "run$n status=$3\$" <<<"$(e2e_capture)"
  e2e_type C-Enter
  e2e_type -l x
  e2e_type Enter
  e2e_wait_for '^x$'
  check "extended keys: no longer asked for after $1" test "$(e2e_capture | grep -c '13;5u')" = 0
  e2e_type C-d
done

e2e_done
