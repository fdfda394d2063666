#!/usr/bin/env bash
# The kitty mapping of contrib/nebhelp.kitty.conf, pressed in a real kitty
# under Xvfb with software rendering: F1 at a shell prompt and on a word that
# wraps at the window's edge shows the entry in an overlay, started in the
# window's directory; the overlay waits for a key from the terminal, not from
# the screen it was given, and closes on it.
source "$(dirname "$0")/lib.sh"
e2e_need kitty kitty
e2e_need Xvfb xvfb
e2e_need xdotool xdotool
cd "$work"
mkdir project
(cd project && e2e_c_help_set)

pids=()
trap 'kill "${pids[@]}" 2>/dev/null || true; cleanup' EXIT
Xvfb -displayfd 3 -screen 0 1024x768x24 3>"$work/display" 2>/dev/null &
pids+=($!)
e2e_until test -s "$work/display"
export DISPLAY=:$(cat "$work/display") LIBGL_ALWAYS_SOFTWARE=1 KITTY_CONFIG_DIRECTORY=$work/kitty
mkdir "$KITTY_CONFIG_DIRECTORY"
cat >"$KITTY_CONFIG_DIRECTORY/kitty.conf" <<EOF
include $source_dir/contrib/nebhelp.kitty.conf
remember_window_size no
initial_window_width 60c
initial_window_height 20c
allow_remote_control yes
EOF
socket=unix:$work/kitty.sock
k() { kitty @ --to "$socket" "$@"; }
(cd project && PATH=$build_dir:$PATH exec kitty -o linux_display_server=x11 --listen-on "$socket" \
  env PS1='k$ ' bash --norc --noprofile) >/dev/null 2>&1 &
pids+=($!)
e2e_until k ls >/dev/null 2>&1 || e2e_until k ls >/dev/null 2>&1
window=$(xdotool search --pid "${pids[1]}" | head -1)
shown() { k get-text 2>/dev/null; }
windows() { k ls | grep -c '"is_self"'; }

# Presses F1 and checks the overlay, which waits for the key that closes it.
press_and_check() {
  local what=$1 title=$2
  xdotool key --window "$window" F1
  e2e_until eval 'shown | grep -q "^NEBHELP $title"' || true
  check "$what: the entry in the overlay" grep -q "^NEBHELP $title" <<<"$(shown)"
  check "$what: the overlay waits for a key" test "$(windows)" = 2
  xdotool key --window "$window" q
  e2e_until eval '! shown | grep -q NEBHELP' || true
  check "$what: the overlay closed on the key" test "$(windows)" = 1
}

k send-text 'man strcpy'
e2e_until eval 'shown | grep -q "man strcpy"'
press_and_check "a shell prompt" "strcpy - copy a string"
check "a shell prompt: the line is back" grep -q 'k\$ man strcpy' <<<"$(shown)"
k send-text '\x15'

# "str" ends the first row, "cpy(d, s)" begins the next; the cursor on each half.
for at in '1;59' '2;2'; do
  k send-text "clear; printf '%056d strcpy(d, s)\\\\e[${at}H' 0; read -rs\\r"
  e2e_until eval 'shown | grep -q "cpy(d, s)"'
  press_and_check "a word wrapped at the edge, the cursor at $at" "strcpy - copy a string"
  k send-text '\r'
done
e2e_done
