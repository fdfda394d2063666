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
e2e_need xwd x11-apps
e2e_need xwdtopnm netpbm
cd "$work"
mkdir project
(cd project && e2e_c_help_set)
# The user's sets, whose order the context decides: SET, then NAME|TITLE a line.
e2e_user_set builtins "kill |kill - the shell's builtin"
e2e_user_set commands "git commit|git-commit - record changes" "git|git - the content tracker"
e2e_user_set programming "kill|kill - send a signal to a process" "comm|comm - not the command"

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
background #ffffff
foreground #000000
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
# The cursor in column COL (from 1): the keys sent before it have been taken.
cursor_at() { k get-text --add-cursor 2>/dev/null | grep -q $'\e\\[[0-9]*;'"$1H"; }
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

k send-text 'strcpy --help'
e2e_until eval 'shown | grep -q "strcpy --help"'
press_and_check "a shell prompt" "strcpy - copy a string"
check "a shell prompt: the line is back" grep -q 'k\$ strcpy --help' <<<"$(shown)"
k send-text '\x15'

# The window's program decides: at bash's prompt the command at the cursor,
# read after the prompt, and the builtins first; in less, the word under
# the cursor, and the programming set first.
k send-text 'git commit -m x\x1b[D\x1b[D\x1b[D\x1b[D\x1b[D\x1b[D\x1b[D\x1b[D'
e2e_until eval 'shown | grep -q "git commit -m x"'
e2e_until cursor_at 11 || true
press_and_check "the command line at a prompt" "git-commit - record changes"
k send-text '\x05\x15kill -9 1'
e2e_until eval 'shown | grep -q "kill -9 1"'
press_and_check "a builtin at a prompt" "kill - the shell's builtin"
k send-text '\x15printf "kill(pid, sig);\\n" | less\r'
e2e_until eval 'shown | grep -q "^kill(pid"'
k send-text '/kill'
e2e_until eval 'shown | grep -q "^/kill"'
press_and_check "a word in less" "kill - send a signal to a process"
k send-text '\rq'

# On a white background the viewer draws its own black under the entry, as
# the picture of the window shows: few white pixels, where the terminal's own
# background would leave most of them white.
white_share() {
  local geometry
  geometry=$(xdotool getwindowgeometry --shell "$window")
  xwd -root -silent | xwdtopnm 2>/dev/null | python3 -c '
import sys
geometry = dict(line.split("=") for line in sys.argv[1].split())
x0, y0, w, h = (int(geometry[k]) for k in ("X", "Y", "WIDTH", "HEIGHT"))
data = sys.stdin.buffer.read()
fields, at = [], 0
while len(fields) < 4:  # P6, width, height, most: blanks apart
    while data[at:at + 1].isspace(): at += 1
    end = at
    while not data[end:end + 1].isspace(): end += 1
    fields.append(data[at:end]); at = end
width = int(fields[1]); pixels = data[at + 1:]
white = sum(pixels[3 * (y * width + x):3 * (y * width + x) + 3] == b"\xff\xff\xff"
            for y in range(y0, y0 + h, 2) for x in range(x0, x0 + w, 2))
print(100 * white // ((w // 2) * (h // 2)))' "$geometry"
}
k send-text 'strcpy --help'
e2e_until eval 'shown | grep -q "strcpy --help"'
xdotool key --window "$window" F1
e2e_until eval 'shown | grep -q "^NEBHELP strcpy"' || true
share=$(white_share)
check "a white background: the viewer's rows on black ($share% white)" test "$share" -lt 5
xdotool key --window "$window" q
e2e_until eval '! shown | grep -q NEBHELP' || true
k send-text '\x15'

# "str" ends the first row, "cpy(d, s)" begins the next; the cursor on each half.
for at in '1;59' '2;2'; do
  k send-text "clear; printf '%056d strcpy(d, s)\\\\e[${at}H' 0; read -rs\\r"
  e2e_until eval 'shown | grep -q "cpy(d, s)"'
  press_and_check "a word wrapped at the edge, the cursor at $at" "strcpy - copy a string"
  k send-text '\r'
done
e2e_done
