#!/usr/bin/env bash
# A pane of 10 rows, shorter than the 25 the help was made for: nebhelp
# pauses before a line scrolls away unread, so the title stays in sight until
# the first " <More>" and each later page shows whole.
source "$(dirname "$0")/lib.sh"
nebhelp=$build_dir/nebhelp
cd "$work"
{
  echo '#sixty - an entry of 60 lines'
  for i in $(seq -w 1 60); do echo "line $i"; done
} | e2e_help_set

e2e_start 80x10 pane
e2e_run "clear; printf sixty; $nebhelp; echo status=\$?"
e2e_wait_for '<More>'
screen=$(e2e_capture)
check "first pause: the title in sight" grep -q '^NEBHELP sixty - an entry of 60 lines' <<<"$screen"
check "first pause: lines 1 to 7" test "$(grep -c '^line 0[1-7]' <<<"$screen")" = 7
check "first pause: no line 8 yet" test "$(grep -c '^line 08' <<<"$screen")" = 0

e2e_type Space
e2e_wait_for '^line 16'
e2e_wait_for '<More>'
screen=$(e2e_capture)
check "second pause: lines 8 to 16, the page whole" \
  test "$(grep -cE '^line (0[89]|1[0-6])' <<<"$screen")" = 9
check "second pause: no line 17 yet" test "$(grep -c '^line 17' <<<"$screen")" = 0

e2e_type Escape
e2e_wait_for 'status=27'
e2e_done
