#!/usr/bin/env bash
# A word that wraps at the pane's right edge is found whole, with the cursor
# on either half: pressed through the bindings at widths 40, 80 and 120, and
# with nebhelp typed in a pane, which asks tmux itself.
source "$(dirname "$0")/lib.sh"
nebhelp=$build_dir/nebhelp
cd "$work"
e2e_c_help_set

# Typed in a pane of the test's own tmux, nebhelp reads the pane it runs in.
e2e_start 40x25 pane
# The status line names the case, so the wait never takes the one before.
for at in '1;39' '2;2'; do
  e2e_run "clear; printf '%035d strcpy(d, s)\\e[${at}H' 0; $nebhelp </dev/null >/dev/tty; printf '\\e[5;1Hstatus=%s at %s\\n' \$? '$at'"
  e2e_wait_for "status=26 at $at"
  check "typed in a pane, the cursor at $at: the entry" \
    grep -q '^NEBHELP strcpy - copy a string' <<<"$(e2e_capture)"
done

for width in 40 80 120; do
  e2e_inner "${width}x25" source-file "$source_dir/contrib/nebhelp.tmux"
  ti set -g @nebhelp-dir "$work"
  for half in first second; do
    e2e_show_wrapped inner $half
    e2e_press_for "$width columns, the cursor on the word's $half half" F1 "strcpy - copy a string" 1
  done
done

e2e_done
