#!/usr/bin/env bash
# The startup benchmark: nebhelp from its start to the entry of the word under
# the cursor drawn and its end (no keys left), in a tmux pane and in the popup
# of the bindings, each against `man -P cat strcpy` in the same hyperfine run.
# Prints the means and their ratios. NEBHELP_BENCH_RUNS sets the runs of each (300).
set -euo pipefail
cd "$(dirname "$0")/.."
root=$PWD
scripts/setup.sh
scripts/build.sh release
nebhelp=$root/build-release/nebhelp
help=$root/examples/help
work=$(mktemp -d)
socket="nebhelp-bench-$$"
tm() { tmux -L "$socket" -f /dev/null "$@"; }
ti() { tmux -L "$socket-inner" -f "$root/contrib/nebhelp.tmux" "$@"; }
trap 'ti kill-server 2>/dev/null || true; tm kill-server 2>/dev/null || true; rm -rf "$work"' EXIT
runs="-N -i --warmup 20 --runs ${NEBHELP_BENCH_RUNS:-300}"

# In a pane: before each run the pane shows the word, the cursor just right of it.
printf '#!/bin/sh\nprintf "\\033[H\\033[2Jstrcpy" >/dev/tty\n' >"$work/prepare.sh"
tm new-session -d -s bench -x 100 -y 30 -c "$help" "sleep 600"
tm set -g status off
tm set -g remain-on-exit on
pane() { tm respawn-pane -k -t bench -c "$help" "$1; tmux wait-for -S done"; }
# Checks that a run really shows the entry: the outer pane's first row.
shown() {
  for ((i = 0; i < 40; i++)); do
    tm capture-pane -p -t bench | head -1 | grep -q '^NEBHELP strcpy' && return 0
    sleep 0.05
  done
  echo "startup: nebhelp did not show the strcpy entry in $1; the screen shows:" >&2
  tm capture-pane -p -t bench >&2
  exit 1
}
pane "sh $work/prepare.sh; $nebhelp </dev/null; sleep 0.5"
shown "a pane"
timeout 10 tmux -L "$socket" wait-for done
# shellcheck disable=SC2086
pane "hyperfine $runs --prepare 'sh $work/prepare.sh' --export-json $work/pane.json -n nebhelp $nebhelp -n man 'man -P cat strcpy' >$work/pane.log 2>&1"
timeout 300 tmux -L "$socket" wait-for done

# In the popup of the bindings, opened by F1 from a client attached in the
# pane above, over a pane that shows the word. The popup's shell command is
# first a plain run, to see the entry, then the benchmark.
ti new-session -d -s inner -x 100 -y 30 -c "$help" "printf strcpy; exec sleep 600"
ti set -g status off
ti set -g @nebhelp-dir "$help"
pane "env -u TMUX tmux -L $socket-inner attach -t inner"
sleep 0.5
# The bindings add their options at the end of the command, for ":" to take here.
ti set -g @nebhelp-command "$nebhelp </dev/null; sleep 1; :"
tm send-keys -t bench F1
shown "the popup"
sleep 1
# The binding's capture is removed once read, so each run gets a copy of it.
ti set -g @nebhelp-command \
  "f=\$NEBHELP_CAPTURE; cp -p \$f $work/capture; hyperfine $runs --prepare \"cp -p $work/capture \$f\" --export-json $work/popup.json -n nebhelp $nebhelp -n man \"man -P cat strcpy\" >$work/popup.log 2>&1; tmux wait-for -S popup; :"
tm send-keys -t bench F1
timeout 300 tmux -L "$socket-inner" wait-for popup

python3 - "$work/pane.json" "$work/popup.json" <<'PY'
import json, sys
for where, path in (("a tmux pane", sys.argv[1]), ("the popup", sys.argv[2])):
    r = {x["command"]: x for x in json.load(open(path))["results"]}
    n, m = r["nebhelp"], r["man"]
    print(f"in {where}: nebhelp {n['mean'] * 1000:.2f} ms ± {n['stddev'] * 1000:.2f}, "
          f"man -P cat strcpy {m['mean'] * 1000:.2f} ms ± {m['stddev'] * 1000:.2f}, "
          f"ratio {n['mean'] / m['mean']:.3f}")
PY
