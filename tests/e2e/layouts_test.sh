#!/usr/bin/env bash
# F1 as users press it, through a client attached in the test's own tmux, in
# the layouts they work in: panes from 24 to 300 columns with words at both
# edges, three panes side by side, copy mode in a narrow pane, a client
# narrower than 80 columns; another key, the plugin entry point, the default
# help set, and the failures that must say what is wrong.
source "$(dirname "$0")/lib.sh"
nebhelp=$build_dir/nebhelp
cd "$work"
e2e_c_help_set
mkdir -p elsewhere "$work/.local/share/nebhelp"
cp NEBHELP.TXT NEBHELP.IDX "$work/.local/share/nebhelp/"

load=(source-file "$source_dir/contrib/nebhelp.tmux")

# Panes of each width at the right of a 320-column window; the popup lies over
# the pane, or, under 80 columns, is 80 wide and moved left to fit.
e2e_inner 320x30 "${load[@]}"
for width in 24 40 60 79 80 120 200 300; do
  pane=$(ti split-window -h -P -F '#{pane_id}' -l "$width" -t inner -c "$work" "$e2e_shell")
  pane_left=$(($(ti display-message -p -t "$pane" '#{pane_left}') + 1))
  popup_left=$pane_left
  ((width >= 80)) || popup_left=$((320 - 80 + 1 < pane_left ? 320 - 80 + 1 : pane_left))
  e2e_show_row "$pane" 3
  e2e_press_for "$width columns, word at the left edge" F1 "strcpy - copy a string" "$popup_left"
  e2e_show_row "$pane" "$((width - 2))"
  if ((width == 80)); then
    # An 80-column screen loses its last column, as the PC's did.
    e2e_press_for "80 columns, word cut by the last column" F1 "Not found" "$popup_left"
  else
    e2e_press_for "$width columns, word at the right edge" F1 "printf - formatted output" "$popup_left"
  fi
  ti kill-pane -t "$pane"
done

# Three panes side by side in a window 200 wide: the popup is 80 by 25 over
# the middle one, and copy mode reads the copy-mode cursor's word there.
e2e_inner 200x30 "${load[@]}"
ti split-window -h -t inner -c "$work" "$e2e_shell"
ti split-window -h -t inner -c "$work" "$e2e_shell"
ti select-layout -t inner even-horizontal
middle=$(ti list-panes -t inner -F '#{pane_id}' | sed -n 2p)
left=$(($(ti display-message -p -t "$middle" '#{pane_left}') + 1))
e2e_show_row "$middle" 3
e2e_press_for "the middle of three panes" F1 "strcpy - copy a string" "$left"
ti send-keys -t "$middle" Enter
for keys in emacs vi; do
  ti set -g mode-keys "$keys"
  ti copy-mode -t "$middle"
  ti send-keys -t "$middle" -X top-line
  ti send-keys -t "$middle" -X end-of-line
  ti send-keys -t "$middle" -X cursor-left
  e2e_press_for "copy mode with $keys keys in a narrow pane" F1 "printf - formatted output" "$left"
  ti send-keys -t "$middle" -X cancel
done

# Panes above and below others: the 80-by-25 popup starts at the pane's
# top, moved up only as far as the window needs, and never over a status
# line. Each case: the window's size, the status line, the heights of the
# panes split off below in turn, the pane (1 for the top one) and the row
# (on the client) where the popup's first line must stand.
stacked=(
  "a top pane|200x50|off|10|1|1"
  "a bottom pane of 10 rows|200x50|off|10|2|26"
  "a bottom pane of 19 rows|100x60|off|19|2|36"
  "a middle pane with room below|100x50|off|39 18|2|12"
  "a middle pane near the bottom|100x50|off|20 9|2|26"
  "a bottom pane under a status line at the top|200x50|top|10|2|26"
  "a bottom pane over a status line at the bottom|200x50|bottom|10|2|25"
)
for case in "${stacked[@]}"; do
  IFS='|' read -r what size status heights number top <<<"$case"
  e2e_inner "$size" "${load[@]}"
  [ "$status" = off ] || ti set -g status on \; set -g status-position "$status"
  for height in $heights; do
    ti split-window -v -l "$height" -t inner -c "$work" "$e2e_shell"
  done
  pane=$(ti list-panes -t inner -F '#{pane_id}' | sed -n "${number}p")
  e2e_show_row "$pane" 3
  e2e_press_for "$what" F1 "strcpy - copy a string" 1 "$top"
  [ "$status" = off ] || check "$what: the status line stays" \
    test "$(e2e_capture | sed -n "$([ "$status" = top ] && echo 1 || echo "${size#*x}")p" | grep -c '\[inner\]')" = 1
done

# A client narrower than 80 columns: as much of the popup as it holds.
e2e_inner 60x20 "${load[@]}"
e2e_show_row inner 3
e2e_press_for "a client 60 columns wide" F1 "strcpy - copy a string" 1

# Another key: it is bound, and F1 reaches the pane's program again.
e2e_inner 100x30 set -g @nebhelp-key M-h \; "${load[@]}"
e2e_show_row inner 3
e2e_press_for "@nebhelp-key M-h" M-h "strcpy - copy a string" 1
ti send-keys -t inner Enter
ti send-keys -t inner -l "clear; cat -v"
ti send-keys -t inner Enter
# F1 before cat runs would go to the shell's line editor.
e2e_until test "$(ti display-message -p -t inner '#{pane_current_command}')" = cat || true
e2e_type F1 Enter
# The terminal's echo of the key, then cat's copy of it after Enter.
echoed_and_copied() { test "$(e2e_capture | grep -c '^\^\[OP$')" = 2; }
e2e_until echoed_and_copied || true
check "F1 reaches the program when another key is chosen" echoed_and_copied
ti send-keys -t inner C-d

# The plugin entry point loads the same bindings, with the options it finds.
e2e_inner 100x30 set -g @nebhelp-key F2 \; run-shell "$source_dir/nebhelp.tmux"
e2e_show_row inner 3
e2e_press_for "the plugin entry point" F2 "strcpy - copy a string" 1

# The default help set: a pane in a directory without one gets the user's.
e2e_inner 100x30 "${load[@]}"
ti send-keys -t inner -l "cd elsewhere"
ti send-keys -t inner Enter
e2e_show_row inner 3
e2e_press_for "the user's help set" F1 "strcpy - copy a string" 1

# The popup runs nebhelp itself, no shell around it, when it is on the PATH.
nebhelp_runs() { pgrep -P "$server" -x nebhelp >/dev/null; }
no_nebhelp_runs() { ! nebhelp_runs; }
e2e_show_row inner 3
e2e_type F1
e2e_wait_for "NEBHELP strcpy"
server=$(ti display-message -p '#{pid}')
check "the popup runs nebhelp itself" nebhelp_runs
check "no shell starts it" test -z "$(pgrep -P "$server" -x sh)"
e2e_type q
e2e_until no_nebhelp_runs

# Failures say what is wrong: a command that cannot start, in the popup; an
# @nebhelp-dir without a help set, in the message line.
ti set -g @nebhelp-command "no-such-nebhelp --here"
e2e_show_row inner 3
e2e_type F1
e2e_wait_for 'Press a key to close'
screen=$(e2e_capture)
check "a command that cannot start is named" grep -q 'no-such-nebhelp --here' <<<"$screen"
check "the setting to change is named" grep -q '@nebhelp-command' <<<"$screen"
e2e_type q
e2e_wait_for "mark$e2e_rows"
ti set -gu @nebhelp-command
ti set -g @nebhelp-dir "$work/elsewhere"
ti set -g status on
# The message stays until a key, not tmux's 750 ms, which a loaded machine
# can pass between two looks at the screen.
ti set -g display-time 0
e2e_type F1
e2e_wait_for 'no help set'
check "an @nebhelp-dir without a help set is named" \
  grep -q "no help set (NEBHELP.IDX) in @nebhelp-dir $work/elsewhere" <<<"$(e2e_capture)"
e2e_type q
e2e_until no_nebhelp_runs
# The directory's name is data there too: "#(...)" in it runs nothing.
mkdir "$work/#(touch PWNED)"
ti set -g @nebhelp-dir "$work/#(touch PWNED)"
e2e_type F1
e2e_wait_for 'nebhelp-dir .*/#\(touch PWNED\)'
check "a directory named #(...) is named as it is" \
  grep -qF "no help set (NEBHELP.IDX) in @nebhelp-dir $work/#(touch PWNED)" <<<"$(e2e_capture)"
check "and runs nothing" test ! -e "$work/PWNED" -a ! -e "$work/#(touch PWNED)/PWNED"
e2e_type q

# The message line does not hold up the popup: with a tmux that takes 450
# ms to show a message, the help (from the user's set) is up before it has.
mkdir slow
printf '#!/bin/sh\nif [ "$1" = display-message ]; then sleep 0.45; date +%%s%%N >%s/message.end; fi\nexec %s "$@"\n' \
  "$work" "$(command -v tmux)" >slow/tmux
chmod +x slow/tmux
server_path=$work/slow:$build_dir:$PATH e2e_inner 100x30 "${load[@]}"
ti set -g @nebhelp-dir "$work/elsewhere"
e2e_show_row inner 3
e2e_type F1
e2e_wait_for "NEBHELP strcpy"
seen=$(date +%s%N)
e2e_until test -s message.end
check "an @nebhelp-dir without a help set: the help before the message" \
  test "$seen" -lt "$(cat message.end)"
e2e_type q
e2e_wait_for "mark$e2e_rows"

# Without @nebhelp-command and without nebhelp on the server's PATH, the
# popup says so too.
server_path=$(e2e_path_without_nebhelp) e2e_inner 100x30 "${load[@]}"
e2e_show_row inner 3
e2e_type F1
e2e_wait_for 'Press a key to close'
check "nebhelp missing from the PATH is named" grep -q 'it is not on the PATH of the tmux server' <<<"$(e2e_capture)"
check "and not the setting, which is not set" test "$(e2e_capture | grep -c 'command in @nebhelp-command\|eval')" = 0
e2e_type q
e2e_wait_for "mark$e2e_rows"
e2e_done
