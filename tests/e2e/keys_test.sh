#!/usr/bin/env bash
# Keys as a user presses them in a tmux pane, checked by nebhelp's exit
# status: keys typed ahead of the reads and after the last one are kept, and
# Ctrl-C ends a long entry at its pause.
source "$(dirname "$0")/lib.sh"
nebhelp=$build_dir/nebhelp
cd "$work"
{
  echo '#long - an entry of two pages'
  for i in $(seq -w 1 25); do echo "line $i"; done
  echo '#printf - formatted output'
  echo 'Writes its arguments under the control of a format.'
} | e2e_help_set

e2e_start 80x25 pane
n=0

# Typed while the shell starts nebhelp, before it reads a key: the first one
# goes on from " <More>", the second ends the run with its code.
n=$((n + 1))
e2e_run "clear; printf long; sleep 0.5; $nebhelp; echo run$n status=\$?"
e2e_type x q
e2e_wait_for "run$n status=113"
check "typed ahead: the pause and the final key" grep -q 'line 25' <<<"$(e2e_capture)"

# Typed with the final key: what nebhelp does not read reaches the shell.
n=$((n + 1))
e2e_run "clear; printf printf; $nebhelp; echo run$n status=\$?"
e2e_wait_for 'formatted output'
e2e_type -l "qecho typed after"
e2e_type Enter
e2e_wait_for "^typed after"
check "typed after the final key: kept for the shell" grep -q "run$n status=113" <<<"$(e2e_capture)"

# Ctrl-C at " <More>" ends the run at once, as its final key would.
n=$((n + 1))
e2e_run "clear; printf long; $nebhelp; echo run$n status=\$?"
e2e_wait_for '<More>'
e2e_type C-c
e2e_wait_for "run$n status=3\$"
check "Ctrl-C at a pause: the page as it stands" grep -q 'line 20' <<<"$(e2e_capture)"
check "Ctrl-C at a pause: no further page" test "$(e2e_capture | grep -c 'line 21')" = 0

e2e_done
