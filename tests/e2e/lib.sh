# Helpers for end-to-end tests that drive the real programs in a private tmux server.
# Usage: source it, then e2e_start; every test ends with e2e_done.
set -euo pipefail

build_dir=$(cd "${1:?build dir}" && pwd)
source_dir=$(cd "${2:?source dir}" && pwd)
work=$(mktemp -d)
# No test reads or writes the user's own files, or finds what the machine
# has installed: the user's help sets are made under HOME, tmux keeps its
# sockets and the bindings their captures in a directory of the test's own,
# and the programs under test are named by their paths in the build. The
# bindings write a capture only where no directory above it is open to
# others, which rules out /tmp, so that directory lies in the build, or, for
# a build under such a directory, in the caller's runtime directory or home.
closed_above() {
  local dir
  dir=$(cd -P -- "$1" 2>/dev/null && pwd -P) || return 1
  while :; do
    [ "$(stat -c %u -- "$dir")" = 0 ] || [ "$(stat -c %u -- "$dir")" = "$(id -u)" ] || return 1
    (($(stat -c %#a -- "$dir") & 022)) && return 1
    [ "$dir" = / ] && return 0
    dir=$(dirname -- "$dir")
  done
}
for top in "$build_dir" "${XDG_RUNTIME_DIR:-}" "${HOME:-}" "$build_dir"; do
  [ -n "$top" ] && [ -d "$top" ] && closed_above "$top" && break
done
state=$(mktemp -d "$top/e2e.XXXXXX")
export HOME=$work TMUX_TMPDIR=$state/tmux XDG_RUNTIME_DIR=$state/run
unset XDG_DATA_HOME XDG_CACHE_HOME NEBHELP_PATH NEBHELP_PANE NEBHELP_CAPTURE NEBHELP_DIR_SET TMUX TMUX_PANE
mkdir -m 700 "$TMUX_TMPDIR" "$XDG_RUNTIME_DIR"
socket="nebhelp-e2e-$$"
failures=0

tm() { tmux -L "$socket" -f /dev/null "$@"; }

# A pane's environment: nothing of the test's own but what finds its tmux
# servers and keeps it away from the user's files.
e2e_env="env -i PATH=$PATH HOME=$work TMUX_TMPDIR=$TMUX_TMPDIR XDG_RUNTIME_DIR=$XDG_RUNTIME_DIR TERM=screen"
e2e_shell="$e2e_env PS1='\$ ' bash --norc --noprofile"

# The server under test, whose client is attached in the test's pane: by
# its name, or by its socket's path where the test gives one.
inner=""
inner_socket=""
ti() {
  if [ -n "$inner_socket" ]; then tmux -S "$inner_socket" "$@"; else tmux -L "$inner" "$@"; fi
}

cleanup() {
  [ -z "$inner" ] || ti kill-server 2>/dev/null || true
  tm kill-server 2>/dev/null || true
  # The panes' last writes may still land while the server goes.
  rm -rf "$work" "$state" 2>/dev/null || { sleep 0.5 && rm -rf "$work" "$state"; }
}
trap cleanup EXIT

# The main server's options: no status line, a pane that stays when its
# program ends, and a server that stays when its last session does, so that
# a test that ends its session and starts another never meets it going away.
e2e_main_options() {
  tm set -g status off
  tm set -g remain-on-exit on
  tm set -s exit-empty off
}

# Starts a detached session "main" of COLSxROWS (default 80x25) running a plain
# shell in $work. With "pane" after the size, the shell keeps the TMUX and
# TMUX_PANE that tmux gives a pane, so nebhelp reads the pane as a user's would.
e2e_start() {
  local size=${1:-80x25} keep=""
  [ "${2:-}" != pane ] || keep='TMUX="$TMUX" TMUX_PANE="$TMUX_PANE"'
  tm new-session -d -s main -x "${size%x*}" -y "${size#*x}" -c "$work" \
    "$e2e_env $keep PS1='$ ' bash --norc --noprofile"
  e2e_main_options
  e2e_wait_for '\$'
}

# Starts the detached session "main" running COMMAND (a shell command line)
# in $work, of COLSxROWS when a size follows it (default 80x25), with a clean
# environment in a UTF-8 locale whose PATH finds the nebhelp under test first.
e2e_start_command() {
  local size=${2:-80x25}
  tm new-session -d -s main -x "${size%x*}" -y "${size#*x}" -c "$work" \
    "${e2e_env/PATH=/PATH=$build_dir:} LANG=C.UTF-8 $1"
  e2e_main_options
}

# Installs the Debian packages when the program is missing; fails the test
# when it cannot.
e2e_need() {
  local program=$1 sudo=""
  shift
  command -v "$program" >/dev/null && return 0
  [ "$(id -u)" = 0 ] || sudo=sudo
  echo "installing ${*} for $program"
  { $sudo apt-get update -qq && DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -qq "$@"; } \
    >/dev/null 2>&1 || { echo "FAILED: cannot install $*" >&2; exit 1; }
}

e2e_capture() { tm capture-pane -p -t main "$@"; }

# Gives the test's pane a fresh shell of COLSxROWS: the session "main" at
# the first call, the pane resized and its shell started anew after that.
e2e_fresh_shell() {
  local size=$1
  if ! tm has-session -t main 2>/dev/null; then
    e2e_start "$size"
  else
    tm resize-window -t main -x "${size%x*}" -y "${size#*x}"
    tm respawn-pane -k -t main "$e2e_shell"
    e2e_wait_for '\$'
  fi
}

# Starts a new server under test of COLSxROWS running a shell in $work, runs
# the tmux command given after the size in it (a source-file of the
# bindings, say), and attaches its client in the test's own pane, as a user
# would, so that keys go through its bindings. Each server has a socket of
# its own, so none meets one that is still going away. The server's PATH
# finds the nebhelp under test first, unless server_path names another, and
# its umask is server_umask and server_env has VAR=value words for its
# environment when they are set; server_socket names a path for its socket
# in place of a name.
servers=0
e2e_inner() {
  local size=$1
  shift
  [ -z "$inner" ] || ti kill-server 2>/dev/null || true
  servers=$((servers + 1))
  inner="$socket-inner-$servers"
  inner_socket=${server_socket:-}
  (
    [ -z "${server_umask:-}" ] || umask "$server_umask"
    # shellcheck disable=SC2086 # one word a variable
    [ -z "${server_env:-}" ] || export ${server_env?}
    PATH=${server_path:-$build_dir:$PATH} ti -f /dev/null new-session -d -s inner \
      -x "${size%x*}" -y "${size#*x}" -c "$work" "$e2e_shell"
  )
  ti set -g status off
  ((!$#)) || ti "$@"
  e2e_fresh_shell "$size"
  if [ -n "$inner_socket" ]; then
    e2e_run "env -u TMUX LANG=C.UTF-8 tmux -S $inner_socket attach -t inner"
  else
    e2e_run "env -u TMUX LANG=C.UTF-8 tmux -L $inner attach -t inner"
  fi
  e2e_until e2e_attached
}

e2e_attached() { [ "$(ti list-clients 2>/dev/null | wc -l)" = 1 ]; }

# Shows a row in the pane of the server under test with "strcpy" at its left edge and "printf" ending
# in its last column, the cursor in column COL, and waits until it is there.
e2e_rows=0
e2e_show_row() {
  local pane=$1 col=$2 width
  width=$(ti display-message -p -t "$pane" '#{pane_width}')
  e2e_rows=$((e2e_rows + 1))
  ti select-pane -t "$pane"
  ti send-keys -t "$pane" Enter  # ends the read of an earlier row
  ti send-keys -t "$pane" -l "clear; printf 'strcpy mark$e2e_rows\\e[1;$((width - 5))Hprintf\\e[1;${col}H'; read -rs; printf '\\e[3;1H'"
  ti send-keys -t "$pane" Enter
  # The row as printed, not the command line's echo of it ("mark7\e[1;...").
  e2e_wait_for "mark$e2e_rows( |\$)"
}

# Shows a line in the pane of the server under test that wraps at its right
# edge inside "strcpy(d, s)", "str" ending its first row, with the cursor on
# that first half ("first") or on the "p" of the second ("second"), and waits
# until it is there.
e2e_show_wrapped() {
  local pane=$1 half=$2 width at
  width=$(ti display-message -p -t "$pane" '#{pane_width}')
  at="1;$((width - 1))"
  [ "$half" = first ] || at="2;2"
  e2e_rows=$((e2e_rows + 1))
  ti select-pane -t "$pane"
  ti send-keys -t "$pane" Enter
  ti send-keys -t "$pane" -l "clear; printf 'mark$e2e_rows%0$((width - 8 - ${#e2e_rows}))d strcpy(d, s)\\e[${at}H' 0; read -rs; printf '\\e[4;1H'"
  ti send-keys -t "$pane" Enter
  # The line as printed, its zeros after the mark, not the echo ("mark7%0...").
  e2e_wait_for "mark${e2e_rows}0"
}

# Presses KEY and checks that the popup shows the entry's title at the
# column and row given (1-based, on the test's screen), then closes on a key.
e2e_press_for() {
  local what=$1 key=$2 title=$3 left=$4 top=${5:-1} row
  e2e_type "$key"
  e2e_wait_for "NEBHELP $title" || true
  row=$(e2e_capture | sed -n "${top}p")
  local LC_ALL=C.UTF-8
  check "$what: '$title' at column $left, row $top" test "${row:left-1:8+${#title}}" = "NEBHELP $title"
  e2e_type q
  e2e_until e2e_no_popup || true
  check "$what: the popup closed" e2e_no_popup
}

e2e_no_popup() { ! e2e_capture | grep -q NEBHELP; }

# A directory for a PATH that holds the programs given, by default the few
# that the tmux bindings' shell commands use, and no nebhelp, whatever the
# machine has installed.
e2e_path_without_nebhelp() {
  local dir=$work/no-nebhelp program
  mkdir -p "$dir"
  (($#)) || set -- sh env bash id ls mkdir rm stty dd tmux
  for program; do
    ln -sf "$(command -v "$program")" "$dir/$program"
  done
  echo "$dir"
}

# The page that man gives for WORD in SECTIONS (one, or several such as
# 1,8), as "name(section)": mawk(1) for awk(1); false when none is installed.
e2e_man_page() {
  local path file
  path=$(man -w -s "$2" -- "$1" 2>/dev/null | head -1) && [ -n "$path" ] || return 1
  file=$(basename "$(readlink -f "$path")")
  file=${file%.gz}
  echo "${file%.*}(${file##*.})"
}

# How long a wait for a state goes on before it fails. A wait ends as soon
# as the state is reached, so only a failing test pays for a long one; a
# machine under heavy load (CI runs every test at once) can take many
# seconds to start a program or to draw a screen.
e2e_patience=30

# Waits for the pane to show a line matching the extended regex.
e2e_wait_for() {
  local pattern=$1 end=$((SECONDS + e2e_patience))
  while ((SECONDS < end)); do
    e2e_capture | grep -qE -- "$pattern" && return 0
    sleep 0.05
  done
  echo "timed out waiting for /$pattern/; the pane shows:" >&2
  e2e_capture >&2
  return 1
}

# Runs the command until it succeeds; false when it never does.
e2e_until() {
  local end=$((SECONDS + e2e_patience))
  while ((SECONDS < end)); do
    "$@" && return 0
    sleep 0.05
  done
  return 1
}

e2e_type() { tm send-keys -t main "$@"; }

# Runs a shell command line in the pane.
e2e_run() { tm send-keys -t main -l -- "$1" && tm send-keys -t main Enter; }

# Writes NEBHELP.TXT in the current directory from standard input and indexes
# each entry under the first word of its title.
e2e_help_set() {
  cat >NEBHELP.TXT
  LC_ALL=C awk '/^#/ { split(substr($0, 2), word, " "); print word[1]; print offset }
    { offset += length($0) + 1 }' NEBHELP.TXT >NEBHELP.IDX
}

# The help set of two C entries, printf and strcpy, that several tests use.
e2e_c_help_set() {
  e2e_help_set <<'HELP'
#printf - formatted output
Writes its arguments under the control of a format.
#strcpy - copy a string
Copies the string at s to d.
HELP
}

check() {
  local what=$1
  shift
  if "$@"; then
    echo "ok: $what"
  else
    echo "FAILED: $what" >&2
    failures=$((failures + 1))
  fi
}

# Says what the test cannot test on this machine; e2e_done then ends with
# ctest's skip code (77) where nothing failed, so that a run shows it.
skips=0
e2e_skip() {
  echo "skipped: $*"
  skips=$((skips + 1))
}

e2e_done() {
  if ((failures)); then
    echo "$failures check(s) failed" >&2
    exit 1
  fi
  if ((skips)); then
    echo "$skips part(s) not tested here"
    exit 77
  fi
}

# Makes the user's help set SET of the entries given as "NAME|TITLE", each
# a title line alone, with its index.
e2e_user_set() {
  local set=$1
  shift
  mkdir -p "$HOME/.local/share/nebhelp/$set"
  (
    cd "$HOME/.local/share/nebhelp/$set"
    : >NEBHELP.TXT
    : >NEBHELP.IDX
    for entry; do
      printf '%s\n%s\n' "${entry%%|*}" "$(stat -c %s NEBHELP.TXT)" >>NEBHELP.IDX
      printf '#%s\n' "${entry#*|}" >>NEBHELP.TXT
    done
  )
}

# Writes NEBHELP.TXT and NEBHELP.IDX here of the lines "NAME|TITLE" on
# standard input, indexed under NAME in that order, each entry its title and
# one line.
e2e_named_help_set() {
  local name title
  : >NEBHELP.TXT
  : >NEBHELP.IDX
  while IFS='|' read -r name title; do
    printf '%s\n%s\n' "$name" "$(stat -c %s NEBHELP.TXT)" >>NEBHELP.IDX
    printf '#%s\nThe entry of %s.\n' "$title" "$name" >>NEBHELP.TXT
  done
}
