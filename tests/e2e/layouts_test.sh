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

inner=""
ti() { tmux -L "$inner" "$@"; }
trap '[ -z "$inner" ] || ti kill-server 2>/dev/null || true; cleanup' EXIT
shell="env -i PATH=$PATH HOME=$work TERM=screen PS1='\$ ' bash --norc --noprofile"

# A new inner server loaded as the arguments say, its client attached in the
# test's pane, both COLSxROWS. Each has a socket of its own, so none meets
# one that is still going away. The server's PATH finds the nebhelp under
# test, as an installed one would be found, unless server_path names another.
servers=0
start_inner() {
  local size=$1
  shift
  [ -z "$inner" ] || ti kill-server 2>/dev/null || true
  servers=$((servers + 1))
  inner="$socket-inner-$servers"
  HOME=$work PATH=${server_path:-$build_dir:$PATH} \
    ti -f /dev/null new-session -d -s inner -x "${size%x*}" -y "${size#*x}" -c "$work" "$shell"
  ti set -g status off
  ti "$@"
  if ((servers == 1)); then
    e2e_start "$size"
  else
    tm resize-window -t main -x "${size%x*}" -y "${size#*x}"
    tm respawn-pane -k -t main "env -i PATH=$PATH HOME=$work TERM=screen PS1='$ ' bash --norc --noprofile"
    e2e_wait_for '\$'
  fi
  e2e_run "env -u TMUX LANG=C.UTF-8 tmux -L $inner attach -t inner"
  sleep 0.3
}
load=(source-file "$source_dir/contrib/nebhelp.tmux")

# Shows a row in the pane with "strcpy" at its left edge and "printf" ending
# in its last column, the cursor in column COL, and waits until it is there.
n=0
show_row() {
  local pane=$1 col=$2 width
  width=$(ti display-message -p -t "$pane" '#{pane_width}')
  n=$((n + 1))
  ti select-pane -t "$pane"
  ti send-keys -t "$pane" Enter  # ends the read of an earlier row
  ti send-keys -t "$pane" -l "clear; printf 'strcpy mark$n\\e[1;$((width - 5))Hprintf\\e[1;${col}H'; read -rs; printf '\\e[3;1H'"
  ti send-keys -t "$pane" Enter
  e2e_wait_for "mark$n"
}

# Presses KEY and checks that the popup shows the entry's title at the
# column and row given (1-based, on the test's screen), then closes on a key.
press_for() {
  local what=$1 key=$2 title=$3 left=$4 top=${5:-1} row
  e2e_type "$key"
  e2e_wait_for "NEBHELP $title" || true
  row=$(e2e_capture | sed -n "${top}p")
  local LC_ALL=C.UTF-8
  check "$what: '$title' at column $left, row $top" test "${row:left-1:8+${#title}}" = "NEBHELP $title"
  e2e_type q
  for ((i = 0; i < 100; i++)); do
    e2e_capture | grep -q NEBHELP || break
    sleep 0.05
  done
  check "$what: the popup closed" test "$(e2e_capture | grep -c NEBHELP)" = 0
}

# Panes of each width at the right of a 320-column window; the popup lies over
# the pane, or, under 80 columns, is 80 wide and moved left to fit.
start_inner 320x30 "${load[@]}"
for width in 24 40 60 79 80 120 200 300; do
  pane=$(ti split-window -h -P -F '#{pane_id}' -l "$width" -t inner -c "$work" "$shell")
  pane_left=$(($(ti display-message -p -t "$pane" '#{pane_left}') + 1))
  popup_left=$pane_left
  ((width >= 80)) || popup_left=$((320 - 80 + 1 < pane_left ? 320 - 80 + 1 : pane_left))
  show_row "$pane" 3
  press_for "$width columns, word at the left edge" F1 "strcpy - copy a string" "$popup_left"
  show_row "$pane" "$((width - 2))"
  if ((width == 80)); then
    # An 80-column screen loses its last column, as the PC's did.
    press_for "80 columns, word cut by the last column" F1 "Not found" "$popup_left"
  else
    press_for "$width columns, word at the right edge" F1 "printf - formatted output" "$popup_left"
  fi
  ti kill-pane -t "$pane"
done

# Three panes side by side in a window 200 wide: the popup is 80 by 25 over
# the middle one, and copy mode reads the copy-mode cursor's word there.
start_inner 200x30 "${load[@]}"
ti split-window -h -t inner -c "$work" "$shell"
ti split-window -h -t inner -c "$work" "$shell"
ti select-layout -t inner even-horizontal
middle=$(ti list-panes -t inner -F '#{pane_id}' | sed -n 2p)
left=$(($(ti display-message -p -t "$middle" '#{pane_left}') + 1))
show_row "$middle" 3
press_for "the middle of three panes" F1 "strcpy - copy a string" "$left"
ti send-keys -t "$middle" Enter
for keys in emacs vi; do
  ti set -g mode-keys "$keys"
  ti copy-mode -t "$middle"
  ti send-keys -t "$middle" -X top-line
  ti send-keys -t "$middle" -X end-of-line
  ti send-keys -t "$middle" -X cursor-left
  press_for "copy mode with $keys keys in a narrow pane" F1 "printf - formatted output" "$left"
  ti send-keys -t "$middle" -X cancel
done

# A client narrower than 80 columns: as much of the popup as it holds.
start_inner 60x20 "${load[@]}"
show_row inner 3
press_for "a client 60 columns wide" F1 "strcpy - copy a string" 1

# Another key: it is bound, and F1 reaches the pane's program again.
start_inner 100x30 set -g @nebhelp-key M-h \; "${load[@]}"
show_row inner 3
press_for "@nebhelp-key M-h" M-h "strcpy - copy a string" 1
ti send-keys -t inner Enter
ti send-keys -t inner -l "clear; cat -v"
ti send-keys -t inner Enter
e2e_type F1 Enter
e2e_wait_for '^\^\[OP'
check "F1 reaches the program when another key is chosen" \
  test "$(e2e_capture | grep -c '^\^\[OP$')" = 2
ti send-keys -t inner C-d

# The plugin entry point loads the same bindings, with the options it finds.
start_inner 100x30 set -g @nebhelp-key F2 \; run-shell "$source_dir/nebhelp.tmux"
show_row inner 3
press_for "the plugin entry point" F2 "strcpy - copy a string" 1

# The default help set: a pane in a directory without one gets the user's.
start_inner 100x30 "${load[@]}"
ti send-keys -t inner -l "cd elsewhere"
ti send-keys -t inner Enter
show_row inner 3
press_for "the user's help set" F1 "strcpy - copy a string" 1

# The popup runs nebhelp itself, no shell around it, when it is on the PATH.
show_row inner 3
e2e_type F1
e2e_wait_for "NEBHELP strcpy"
server=$(ti display-message -p '#{pid}')
check "the popup runs nebhelp itself" pgrep -P "$server" -x nebhelp
check "no shell starts it" test -z "$(pgrep -P "$server" -x sh)"
e2e_type q
e2e_until test -z "$(pgrep -P "$server" -x nebhelp)"

# Failures say what is wrong: a command that cannot start, in the popup; an
# @nebhelp-dir without a help set, in the message line.
ti set -g @nebhelp-command "no-such-nebhelp --here"
show_row inner 3
e2e_type F1
e2e_wait_for 'Press a key to close'
screen=$(e2e_capture)
check "a command that cannot start is named" grep -q 'no-such-nebhelp --here' <<<"$screen"
check "the setting to change is named" grep -q '@nebhelp-command' <<<"$screen"
e2e_type q
e2e_wait_for "mark$n"
ti set -gu @nebhelp-command
ti set -g @nebhelp-dir "$work/elsewhere"
ti set -g status on
e2e_type F1
e2e_wait_for 'no help set'
check "an @nebhelp-dir without a help set is named" \
  grep -q "no help set (NEBHELP.IDX) in @nebhelp-dir $work/elsewhere" <<<"$(e2e_capture)"
e2e_type q
e2e_until test -z "$(pgrep -P "$server" -x nebhelp)"
# The directory's name is data there too: "#(...)" in it runs nothing.
mkdir "$work/#(touch PWNED)"
ti set -g @nebhelp-dir "$work/#(touch PWNED)"
e2e_type F1
e2e_wait_for 'nebhelp-dir .*/#\(touch PWNED\)'
check "a directory named #(...) is named as it is" \
  grep -qF "no help set (NEBHELP.IDX) in @nebhelp-dir $work/#(touch PWNED)" <<<"$(e2e_capture)"
check "and runs nothing" test ! -e "$work/PWNED" -a ! -e "$work/#(touch PWNED)/PWNED"
e2e_type q

# Without @nebhelp-command and without nebhelp on the server's PATH, the
# popup says so too.
server_path=/usr/bin:/bin start_inner 100x30 "${load[@]}"
show_row inner 3
e2e_type F1
e2e_wait_for 'Press a key to close'
check "nebhelp missing from the PATH is named" grep -q 'put nebhelp on the PATH' <<<"$(e2e_capture)"
e2e_type q
e2e_wait_for "mark$n"
e2e_done
