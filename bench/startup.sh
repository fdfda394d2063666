#!/usr/bin/env bash
# The startup benchmark: nebhelp in a tmux pane, from its start to the entry
# of the word under the cursor drawn in the pane and its end (no keys left),
# against `man -P cat strcpy` on the same machine, in one hyperfine run.
# Prints both means and their ratio.
set -euo pipefail
cd "$(dirname "$0")/.."
root=$PWD
scripts/setup.sh
scripts/build.sh build-bench -DCMAKE_BUILD_TYPE=Release -DBUILD_TESTING=OFF
nebhelp=$root/build-bench/nebhelp
work=$(mktemp -d)
socket="nebhelp-bench-$$"
tm() { tmux -L "$socket" -f /dev/null "$@"; }
trap 'tm kill-server 2>/dev/null || true; rm -rf "$work"' EXIT

# Before each run the pane shows the word with the cursor just right of it.
printf '#!/bin/sh\nprintf "\\033[H\\033[2Jstrcpy" >/dev/tty\n' >"$work/prepare.sh"
tm new-session -d -s bench -x 100 -y 30 -c "$root/examples/help" "sleep 600"
tm set -g status off
tm set -g remain-on-exit on
pane() { tm respawn-pane -k -t bench -c "$root/examples/help" "$1; tmux wait-for -S done"; }

# One run to see that the entry is really shown.
pane "sh $work/prepare.sh; $nebhelp </dev/null; sleep 0.2"
sleep 0.1
tm capture-pane -p -t bench | head -1 >"$work/shown"
timeout 10 tmux -L "$socket" wait-for done
grep -q '^NEBHELP strcpy' "$work/shown" || {
  echo "startup: nebhelp did not show the strcpy entry: $(cat "$work/shown")" >&2
  exit 1
}

pane "hyperfine -N -i --warmup 20 --runs 300 --prepare 'sh $work/prepare.sh' --export-json $work/startup.json -n nebhelp $nebhelp -n man 'man -P cat strcpy' >$work/log 2>&1"
timeout 300 tmux -L "$socket" wait-for done
python3 - "$work/startup.json" <<'PY'
import json, sys
r = {x["command"]: x for x in json.load(open(sys.argv[1]))["results"]}
n, m = r["nebhelp"], r["man"]
print(f"nebhelp in a tmux pane: {n['mean'] * 1000:.2f} ms ± {n['stddev'] * 1000:.2f} (median {n['median'] * 1000:.2f})")
print(f"man -P cat strcpy:      {m['mean'] * 1000:.2f} ms ± {m['stddev'] * 1000:.2f} (median {m['median'] * 1000:.2f})")
print(f"ratio nebhelp / man: {n['mean'] / m['mean']:.3f}")
PY
