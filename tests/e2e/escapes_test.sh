#!/usr/bin/env bash
# A help entry full of terminal controls, shown in a real tmux pane: a title
# change, a window rename, a screen clear, a cursor jump, colours, OSC 52 and
# an 8-bit CSI must all show as glyphs and change nothing of the pane.
source "$(dirname "$0")/lib.sh"
nebhelp=$build_dir/nebhelp
cd "$work"
printf '#evil - \e]2;HACKED\a title\n\e]0;HACKED2\a\e]52;c;aGFja2Vk\a\e[2J\ekHACKED3\e\\ \x9b31m end\nlast \e[H\e[31mline\n' |
  e2e_help_set

e2e_start 80x25 pane
tm set -g set-clipboard on  # so that an OSC 52 reaching tmux would make a buffer
tm set -g allow-rename on
# A name of the test's own: the automatic one follows the pane's program,
# which is env until it has started the shell.
tm rename-window -t main before
title=$(tm display-message -p -t main '#{pane_title}')
name=before
e2e_run "clear; printf evil; $nebhelp; echo status=\$?"
e2e_wait_for 'last'
screen=$(e2e_capture)
check "title row shows the OSC as glyphs" \
  test "$(sed -n 1p <<<"$screen")" = "NEBHELP evil - ←]2;HACKED title"
check "controls as glyphs, 8-bit CSI as its PC glyph" \
  test "$(sed -n 3p <<<"$screen")" = "←]0;HACKED2←]52;c;aGFja2Vk←[2J←kHACKED3←\\ ¢31m end"
check "no cursor jump, no colour" test "$(sed -n 4p <<<"$screen")" = "last ←[H←[31mline"
check "nothing red" test "$(e2e_capture -e | grep -c $'\e\\[31m')" = 0
e2e_type Enter
e2e_wait_for 'status=13'
check "pane title untouched" test "$(tm display-message -p -t main '#{pane_title}')" = "$title"
check "window name untouched" test "$(tm display-message -p -t main '#{window_name}')" = "$name"
check "no clipboard buffer" test -z "$(tm list-buffers)"
e2e_done
