# Helpers for end-to-end tests that drive the real programs in a private tmux server.
# Usage: source it, then e2e_start; every test ends with e2e_done.
set -euo pipefail

build_dir=$(cd "${1:?build dir}" && pwd)
source_dir=$(cd "${2:?source dir}" && pwd)
work=$(mktemp -d)
# No test writes the user's own files: the user's help set, for one, is made under HOME.
export HOME=$work
socket="nebhelp-e2e-$$"
failures=0

tm() { tmux -L "$socket" -f /dev/null "$@"; }

cleanup() {
  tm kill-server 2>/dev/null || true
  # The panes' last writes may still land while the server goes.
  rm -rf "$work" 2>/dev/null || { sleep 0.5 && rm -rf "$work"; }
}
trap cleanup EXIT

# Starts a detached session "main" of COLSxROWS (default 80x25) running a plain
# shell in $work. With "pane" after the size, the shell keeps the TMUX and
# TMUX_PANE that tmux gives a pane, so nebhelp reads the pane as a user's would.
e2e_start() {
  local size=${1:-80x25} keep=""
  [ "${2:-}" != pane ] || keep='TMUX="$TMUX" TMUX_PANE="$TMUX_PANE"'
  tm new-session -d -s main -x "${size%x*}" -y "${size#*x}" -c "$work" \
    "env -i PATH=$PATH HOME=$work TERM=screen $keep PS1='$ ' bash --norc --noprofile"
  tm set -g status off
  tm set -g remain-on-exit on
  e2e_wait_for '\$'
}

# Starts the detached session "main" of 80x25 running COMMAND (a shell
# command line) in $work, with a clean environment in a UTF-8 locale whose
# PATH finds the nebhelp under test first.
e2e_start_command() {
  tm new-session -d -s main -x 80 -y 25 -c "$work" \
    "env -i PATH=$build_dir:$PATH HOME=$work TERM=screen LANG=C.UTF-8 $1"
  tm set -g status off
  tm set -g remain-on-exit on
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

# Waits up to 10 s for the pane to show a line matching the extended regex.
e2e_wait_for() {
  local pattern=$1 i
  for ((i = 0; i < 200; i++)); do
    e2e_capture | grep -qE -- "$pattern" && return 0
    sleep 0.05
  done
  echo "timed out waiting for /$pattern/; the pane shows:" >&2
  e2e_capture >&2
  return 1
}

# Runs the command until it succeeds, for up to 5 s; false when it never does.
e2e_until() {
  local i
  for ((i = 0; i < 100; i++)); do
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

e2e_done() {
  if ((failures)); then
    echo "$failures check(s) failed" >&2
    exit 1
  fi
}
