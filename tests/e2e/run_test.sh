#!/usr/bin/env bash
# The real nebhelp in a tmux pane: the word under the pane's cursor, the help
# in the colours of the start cell, the key's code as exit status, the
# terminal mode kept on every way out, and tmux missing, slow or talking
# nonsense, no keys or no terminal at all.
source "$(dirname "$0")/lib.sh"
nebhelp=$build_dir/nebhelp
cd "$work"
e2e_c_help_set

e2e_start 80x25 pane
row1() { e2e_capture | head -1; }

# The cursor on "strcpy", painted blue: the help keeps that background.
e2e_run "clear; stty -g >before; printf '\\e[44m  call strcpy(d, s) \\e[0m\\r\\e[9C'; $nebhelp; s=\$?; stty -g >after; echo status=\$s"
e2e_wait_for 'Copies the string'
check "the word under the cursor: its entry" test "$(row1)" = "NEBHELP strcpy - copy a string"
screen=$(e2e_capture -e)
check "banner in bright cyan on the blue painted under the cursor" \
  grep -q $'^\e\\[96m\e\\[44mNEBHELP ' <<<"$screen"
check "title in yellow" grep -q $'\e\\[93mstrcpy - copy a string' <<<"$screen"
e2e_type q
e2e_wait_for 'status=113'
check "terminal mode as before" cmp -s before after

# Just right of a word on the terminal's own background: that background stays.
e2e_run "clear; printf printf; $nebhelp; echo status=\$?"
e2e_wait_for 'formatted output'
check "word left of the cursor: its entry" test "$(row1)" = "NEBHELP printf - formatted output"
screen=$(e2e_capture -e)
check "banner on the default background" grep -q $'^\e\\[96mNEBHELP ' <<<"$screen"
check "no black painted for the default background" test "${screen/$'\e[40m'/}" = "$screen"
e2e_type F1
e2e_wait_for 'status=0'

# A row filled to its end leaves tmux's cursor one past the last column until
# the next character wraps; tmux draws it in the last column, on the blank
# just right of the word.
e2e_run "clear; printf '%73s%s ' '' strcpy; $nebhelp; echo status=\$?"
e2e_wait_for 'Copies the string'
check "cursor after a full row: the word left of it" test "$(row1)" = "NEBHELP strcpy - copy a string"
e2e_type Escape
e2e_wait_for 'status=27'

# Killed at the prompt from outside: the mode is restored all the same. A
# script runs it, as an interactive shell drops the rest of a line after SIGINT.
# The mode is saved before the status shows, so the check never reads it half written.
# Every signal that ends it restores the mode, the core-dumping ones too.
printf 'ulimit -c 0\nstty -g >before\nsh -c '\''echo $$ >pid; exec "$1"'\'' sh "$1"\ns=$?\nstty -g >after\necho status=$s\n' >killed.sh
wait_for_pid() { e2e_until test -s pid || true; }
for sig in TERM HUP INT USR1 ALRM ABRT; do
  rm -f pid
  e2e_run "clear; sh killed.sh $nebhelp"
  # Once the pid is there the screen has been cleared: this NEBHELP is the new one.
  wait_for_pid
  e2e_wait_for 'NEBHELP'
  kill -s "$sig" "$(cat pid)"
  e2e_wait_for "status=$((128 + $(kill -l "$sig")))"
  check "SIG$sig: terminal mode as before" cmp -s before after
done

# Stopped with SIGTSTP, then fg from the pane's interactive shell: raw mode
# again, the whole help drawn again on the cleared screen, and a key still
# ends it with its code. (At its prompt the shell sets a mode of its own, so
# the mode given back at the stop is checked in the unit test.)
pane_tty=$(tm display-message -p -t main '#{pane_tty}')
rm -f pid
e2e_run "clear; stty -g >before; printf '  call strcpy(d, s) \\r\\e[9C'; sh -c 'echo \$\$ >pid; exec \"\$1\"' sh $nebhelp"
wait_for_pid
e2e_wait_for 'Copies the string'
kill -s TSTP "$(cat pid)"
e2e_wait_for 'Stopped'
e2e_run "clear; fg"
e2e_wait_for 'Copies the string'
check "fg: the help drawn again" test "$(row1)" = "NEBHELP strcpy - copy a string"
check "fg: raw mode again" grep -qE -- '-icanon .*-echo |-echo .*-icanon ' <<<"$(stty -F "$pane_tty" -a | tr '\n' ' ')"
e2e_type q
ended() { ! kill -0 "$(cat pid)" 2>/dev/null; }
e2e_until ended || true
e2e_run "s=\$?; stty -g >after; echo fg status=\$s"
e2e_wait_for 'fg status=113'
check "fg: terminal mode as before" cmp -s before after

# tmux unreachable, slow or answering nonsense: an unknown screen, at once.
mkdir slow nonsense
printf '#!/bin/sh\nexec sleep 5\n' >slow/tmux
printf '#!/bin/sh\necho "%%0,80,25,3,0,0,,,"; echo garbage\n' >nonsense/tmux
chmod +x slow/tmux nonsense/tmux
n=0
for how in "TMUX=/nonexistent/socket,1,0" "PATH=$work/slow:\$PATH" "PATH=$work/nonsense:\$PATH"; do
  n=$((n + 1))  # each run's own mark, so an earlier screen is never taken for it
  e2e_run "clear; printf printf; start=\$(date +%s%N); $how $nebhelp </dev/null; echo run$n status=\$? ms=\$(( (\$(date +%s%N) - start) / 1000000 ))"
  e2e_wait_for "run$n status=26"
  ms=$(e2e_capture | grep -o 'ms=[0-9]*' | cut -d= -f2)
  check "$how: unknown screen" grep -q '^NEBHELP Not found' <<<"$(e2e_capture)"
  check "$how: within the time limit ($ms ms)" test "$ms" -lt 1500
done

# Resized while the help waits at " <More>": drawn again at each new size
# from the cells it had, nothing reflowed, the banner still on row 1.
mkdir resize
(cd resize && {
  echo '#lines - a long entry'
  for i in $(seq -w 1 30); do echo "line $i of the body, long enough to be cut by a narrow pane"; done
} | e2e_help_set)
e2e_run "clear; cd resize; printf lines; $nebhelp; echo status=\$?; cd .."
e2e_wait_for '<More>'
rows_before=$(e2e_capture)
# The first ROWS rows that were shown, cut to COLUMNS, and blank rows below.
cut_to() {
  { head -n "$2" <<<"$rows_before" | cut -c "1-$1"; for ((r = 25; r < $2; r++)); do echo; done; } |
    sed 's/ *$//'
}
for size in 50x15 100x30 80x25; do
  tm resize-window -t main -x "${size%x*}" -y "${size#*x}"
  cut_shown() { test "$(e2e_capture | sed 's/ *$//')" = "$(cut_to "${size%x*}" "${size#*x}")"; }
  e2e_until cut_shown || true
  check "resized to $size: the same cells from the top left, the banner on row 1" cut_shown
done
e2e_type x
e2e_wait_for 'line 30'
e2e_type q
e2e_wait_for 'status=113'
check "resized: the run goes on to its last key" grep -q 'status=113' <<<"$(e2e_capture)"

e2e_run "clear; setsid -w $nebhelp </dev/null >out 2>err; echo status=\$?"
e2e_wait_for 'status=255'
check "no terminal: one line on standard error" \
  grep -qx 'nebhelp: no terminal to show help on' err
e2e_done
