#!/usr/bin/env bash
# The popup bindings of contrib/nebhelp.tmux, pressed by a user: a client of
# an inner tmux attached in a pane of the test's own tmux. The help of the
# word under the cursor must open over the right pane exactly, from the pane
# and from copy mode with emacs and vi keys, and the popup must close on a key.
# Directory names and option values are data: "#(...)" in them runs nothing,
# and quotes, tabs and newlines reach the popup as written.
source "$(dirname "$0")/lib.sh"
nebhelp=$build_dir/nebhelp
cd "$work"
e2e_c_help_set

# HOME is $work for the server too, so "#(cd;touch PWNED)" would leave its mark there.
e2e_inner 170x25 source-file "$source_dir/contrib/nebhelp.tmux"
ti set -g @nebhelp-dir "$work"
# The shell command may do more than start nebhelp: here it keeps the status,
# with a quoted argument that must reach the shell as written, in a function
# that hands the bindings' options, added at the command's end, to nebhelp.
# nebhelp finds a tmux first on its PATH that records being run: the bindings
# capture the pane in the server, so on their path no tmux client starts.
mkdir "$work/bin"
printf '#!/bin/sh\necho "$*" >>%s/tmux.ran\nexec %s "$@"\n' "$work" "$(command -v tmux)" >"$work/bin/tmux"
chmod +x "$work/bin/tmux"
ti set -g @nebhelp-command "run() { PATH=$work/bin:\$PATH \"$nebhelp\" \"\$@\"; printf '%s %s\\n' \$? 'one arg' >$work/popup.status; }; run"
ti split-window -h -t inner -c "$work" "$e2e_shell"
pane=$(ti display-message -p '#{pane_id}')
left=$(ti display-message -p '#{pane_left}')
ti send-keys -t "$pane" -l 'echo RIGHT PANE'
ti send-keys -t "$pane" Enter

e2e_wait_for 'RIGHT PANE'
capture="$(ti show -gv @nebhelp-capture-dir)/nebhelp-$(ti list-clients -F '#{client_pid}')"
check "the captures' place is private, in XDG_RUNTIME_DIR" test "${capture%/*}" = "$XDG_RUNTIME_DIR/nebhelp"

# Row 1 of the outer screen from the right pane's first column on.
right_row1() {
  local LC_ALL=C.UTF-8 row
  row=$(e2e_capture | head -1)
  echo "${row:left}"
}

# Presses the binding and checks the popup over the pane and the key's status.
press_and_check() {
  local what=$1 entry=$2
  rm -f popup.status
  e2e_type F1
  e2e_wait_for "$entry"
  check "$what: the entry over the pane" grep -q "^NEBHELP $entry" <<<"$(right_row1)"
  check "$what: the left pane uncovered" grep -q '^\$ ' <<<"$(e2e_capture | head -1)"
  e2e_type q
  e2e_until test -s popup.status || true
  check "$what: the key's code is the status" test "$(cat popup.status 2>/dev/null)" = "113 one arg"
  e2e_wait_for 'RIGHT PANE|line'
  check "$what: the popup closed" test "$(e2e_capture | grep -c NEBHELP)" = 0
  check "$what: no tmux client ran" test ! -e tmux.ran
  e2e_until test ! -e "$capture" || true  # removed just after the popup closes
  check "$what: the capture is removed" test ! -e "$capture"
}

# The waited-for texts are printed through %s, so that the typed command,
# echoed before it runs, does not match them and F1 comes after the printf.
ti send-keys -t "$pane" -l "clear; printf 'RIGHT PANE: call %s here\\n\\e[1;22H' printf; read -rs"
ti send-keys -t "$pane" Enter
e2e_wait_for 'call printf here'
press_and_check "pane" "printf - formatted output"

ti send-keys -t "$pane" Enter
ti send-keys -t "$pane" -l "clear; for i in \$(seq 1 40); do printf 'line %02d strcpy\\n' \$i; done"
ti send-keys -t "$pane" Enter
e2e_wait_for 'line 40'
for keys in emacs vi; do
  ti set -g mode-keys "$keys"
  ti copy-mode -t "$pane"
  ti send-keys -t "$pane" -X -N 10 scroll-up
  ti send-keys -t "$pane" -X top-line
  ti send-keys -t "$pane" -X start-of-line
  ti send-keys -t "$pane" -X -N 9 cursor-right
  e2e_wait_for 'line 0'
  press_and_check "copy mode, $keys keys" "strcpy - copy a string"
  ti send-keys -t "$pane" -X cancel
done

# Directories whose names tmux would run or cut short if it read them as
# formats or commands, each holding a help set of its own. The pane's shell
# goes into each, once with @nebhelp-dir unset and once with it naming the
# directory, and F1 is pressed in all three tables.
hostile=('#(cd;touch PWNED)' $'tab\there' $'new\nline' '#{pane_id} #{E:#{pane_id}}' "q'uo\"te \\")
for name in "${hostile[@]}"; do
  mkdir -p -- "$work/$name"
  (cd -- "$work/$name" && e2e_help_set <<<'#strcpy - copy a string, from a hostile directory')
done
i=0
for name in "${hostile[@]}"; do
  printf '%s' "$work/$name" >"$work/dir.$i"
  for dir in pane option; do
    if [ $dir = pane ]; then
      ti set -gu @nebhelp-dir
      ti set -g mode-keys emacs
    else
      ti set -g @nebhelp-dir "$work/$name"
      ti set -g mode-keys vi
    fi
    what="$(printf %q "$name") as the $dir's directory"
    ti send-keys -t "$pane" -l "cd -- \"\$(cat $work/dir.$i)\"; clear; printf 'line strcpy %s\\n\\e[1;7H' $i$dir; read -rs; printf '\\e[3;1H'"
    ti send-keys -t "$pane" Enter
    e2e_wait_for "line strcpy $i$dir"
    press_and_check "$what" "strcpy - copy a string, from a hostile directory"
    ti send-keys -t "$pane" Enter
    ti copy-mode -t "$pane"
    ti send-keys -t "$pane" -X top-line
    ti send-keys -t "$pane" -X start-of-line
    ti send-keys -t "$pane" -X -N 6 cursor-right
    press_and_check "$what, copy mode" "strcpy - copy a string, from a hostile directory"
    ti send-keys -t "$pane" -X cancel
  done
  i=$((i + 1))
done
check "no command ran from a directory name" test ! -e "$work/PWNED"
e2e_done
