#!/usr/bin/env bash
# The GNU screen bindings, pressed by a user: a screen client attached in a
# pane of the test's own tmux. F1 opens the help of the word under the cursor
# in a new window over the user's, at a shell prompt, in less, in copy mode
# and in a narrow window; the help's key closes it and the user's window is
# back as it was; nothing of the window is written anywhere; out of copy
# mode one screen client both takes the window's text and opens the help;
# and without nebhelp on screen's PATH, screen's message line says so.
source "$(dirname "$0")/lib.sh"
e2e_need screen screen
cd "$work"
e2e_c_help_set
seq 1 100 | sed 's/^/line /' >lines.txt
# The user's sets, whose order the context decides: SET, then NAME|TITLE a line.
e2e_user_set builtins "kill |kill - the shell's builtin"
e2e_user_set commands "git commit|git-commit - record changes" "git|git - the content tracker"
e2e_user_set programming "kill|kill - send a signal to a process" "comm|comm - not the command"

export SCREENDIR=$state/screen
mkdir -m 700 "$SCREENDIR"
printf 'startup_message off\nsource %s\n' "$source_dir/contrib/nebhelp.screenrc" >"$work/screenrc"
# The session's screen: the real one, each run noted, so that a test can
# count the clients that a key starts.
clients=$state/clients
mkdir -m 700 "$clients" "$clients/bin"
printf '#!/bin/sh\necho "$*" >>%s/runs\nexec %s "$@"\n' "$clients" "$(command -v screen)" \
  >"$clients/bin/screen"
chmod +x "$clients/bin/screen"
: >"$clients/runs"
runs() { wc -l <"$clients/runs"; }
sessions=0
session=""
sc() { screen -S "$session" "$@"; }
trap 'for s in $(seq "$sessions"); do screen -S "e2e-$s" -X quit >/dev/null 2>&1 || true; done; cleanup' EXIT

# Starts a screen session of its own in the test's pane, COLSxROWS, whose
# server finds the nebhelp under test first on its PATH, or on the PATH given.
start_screen() {
  local size=$1 path=${2:-$clients/bin:$build_dir:$PATH}
  [ -z "$session" ] || sc -X quit >/dev/null 2>&1 || true
  sessions=$((sessions + 1))
  session=e2e-$sessions
  e2e_fresh_shell "$size"
  e2e_run "exec env SCREENDIR=$SCREENDIR PATH=$path SHELL=$(command -v bash) LESSHISTFILE=- screen -c $work/screenrc -S $session"
  e2e_until sc -Q windows >/dev/null 2>&1
  e2e_type -l "PS1='s\$ '"
  e2e_type Enter
  e2e_wait_for '^s\$'
}

# Nothing of the window on disk: no file made since the test's own, but the
# shells' histories of the test's commands.
nothing_written() {
  local found
  found=$(find "$work" "$state" -newer "$work/screenrc" -type f ! -path "$SCREENDIR/*" \
    ! -path "$clients/*" ! -name .bash_history 2>/dev/null)
  [ -z "$found" ] || echo "written: $found" >&2
  [ -z "$found" ]
}

# Presses F1 and checks the help's window, then closes it with a key and
# checks that the window under it is back, showing `back`; with `count`,
# that the press ran that many screen clients.
press_and_check() {
  local what=$1 title=$2 back=$3 count=${4:-} before
  before=$(runs)
  e2e_type F1
  e2e_wait_for "^NEBHELP $title" || true
  check "$what: the entry in a window of its own" grep -q "^NEBHELP $title" <<<"$(e2e_capture)"
  [ -z "$count" ] || check "$what: $count screen client(s)" test $(($(runs) - before)) = "$count"
  check "$what: in the viewer, its keys on the status row" grep -qE ' [^ ]+  q quit( |$)' <<<"$(e2e_capture)"
  check "$what: nothing of the window written" nothing_written
  e2e_type q
  e2e_until e2e_no_popup || true
  check "$what: the help's window closed on the key" test "$(e2e_capture | grep -c NEBHELP)" = 0
  check "$what: the user's window is back" grep -q -- "$back" <<<"$(e2e_capture)"
}

# Cursor column X in the window: the keys typed before it have been taken.
cursor_at() { [ "$(tm display-message -p -t main '#{cursor_x}')" = "$1" ]; }

start_screen 80x25
e2e_run "cd $work; clear"
e2e_type -l "strcpy --help"
# After the prompt: the terminal's echo of the keys typed ahead of it, which
# may stand before the prompt, is not the shell's line.
e2e_wait_for 's\$ strcpy --help$'
press_and_check "a shell prompt" "strcpy - copy a string" 's\$ .*strcpy --help$' 1
check "a shell prompt: the line is as it was" test "$(e2e_capture | grep -c 'strcpy --help')" = 1
e2e_type C-u

# less, with a search typed at its prompt, on the alternate screen.
e2e_run "clear; less lines.txt"
e2e_wait_for '^line 1$'
e2e_type -l /printf
e2e_wait_for '^/printf$'
press_and_check "less" "printf - formatted output" '^/printf' 1
e2e_type Enter
e2e_type q
e2e_wait_for '^s\$'

# Copy mode: the copy-mode cursor's word, in the lines scrolled back.
e2e_run "clear; for i in \$(seq 1 60); do echo \"line \$i strcpy\"; done"
e2e_wait_for 'line 60 strcpy'
e2e_type C-a '['
e2e_type C-u k 0 w w
press_and_check "copy mode" "strcpy - copy a string" 'line 2[0-9] strcpy'
e2e_type Escape

# The window's program decides, as the tmux bindings' pane_current_command
# does: at bash's prompt the command at the cursor, read after the prompt,
# and the builtins first; in less, the word under the cursor, and the
# programming set first.
e2e_type -l "git commit -m x"
e2e_type -N 8 Left
e2e_until cursor_at 10 || true
press_and_check "the command line at a prompt" "git-commit - record changes" 's\$ git commit -m x$'
e2e_type C-e C-u
e2e_type -l "kill -9 1"
e2e_until cursor_at 12 || true
press_and_check "a builtin at a prompt" "kill - the shell's builtin" 's\$ kill -9 1$'
e2e_type C-u
e2e_run "clear; printf 'kill(pid, sig);\n' | less"
e2e_wait_for '^kill\(pid'
e2e_type -l /kill
e2e_wait_for '^/kill$'
press_and_check "a word in less" "kill - send a signal to a process" '^/kill'
e2e_type Enter
e2e_type q
e2e_wait_for '^s\$'

# A window narrower than 80 columns: the help as much as it holds.
start_screen 40x25
e2e_run "cd $work; clear"
e2e_type -l "printf"
e2e_wait_for 's\$ printf$'
press_and_check "40 columns" "printf - formatted output" 's\$ .*printf$' 1

# No nebhelp on the PATH of screen: its message line says so.
start_screen 80x25 "$(e2e_path_without_nebhelp bash screen clear)"
e2e_run "cd $work; clear"
e2e_type -l "printf"
e2e_type F1
e2e_wait_for "Cannot exec 'nebhelp'" || true
check "no nebhelp: screen says so" grep -q "Cannot exec 'nebhelp': No such file" <<<"$(e2e_capture)"
check "no nebhelp: no window opened" test "$(sc -Q number 2>/dev/null | cut -c1)" = 0
e2e_done
