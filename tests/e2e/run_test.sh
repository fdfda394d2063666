#!/usr/bin/env bash
# The real nebhelp in a tmux pane: the screen it leaves, the key's code as exit
# status, the terminal mode kept, and the cases with no keys or no terminal.
source "$(dirname "$0")/lib.sh"
nebhelp=$build_dir/nebhelp

e2e_start
e2e_run "clear; stty -g > before; $nebhelp; echo status=\$?; stty -g > after"
e2e_wait_for 'Not found'
screen=$(e2e_capture -e)
check "banner and Not found on row 1" grep -q 'NEBHELP Not found' <<<"$(e2e_capture | head -1)"
# Bright cyan (96) on the terminal's default background, which was under the cursor.
check "banner in bright cyan on the start background" grep -q $'^\e\\[96mNEBHELP' <<<"$screen"
e2e_type Escape
e2e_wait_for 'status=27'
check "terminal mode as before" cmp -s "$work/before" "$work/after"

e2e_run "clear; $nebhelp </dev/null; echo status=\$?"
e2e_wait_for 'status=26'

e2e_run "clear; setsid -w $nebhelp </dev/null >out 2>err; echo status=\$?"
e2e_wait_for 'status=255'
check "no terminal: one line on standard error" \
  grep -qx 'nebhelp: no terminal to show help on' "$work/err"
e2e_done
