#!/usr/bin/env bash
# The imports' time, in one hyperfine run: every info manual installed
# (nebhelp-info) against the man pages of sections 1 and 8 (nebhelp-man), and
# the shells' builtins (nebhelp-man --builtins); then the entries, names and
# bytes of each set. CPUS (such as 0,1) runs them on those cores alone, with
# taskset, as on a small machine.
# Usage: bench/imports.sh [CPUS]
set -euo pipefail
cd "$(dirname "$0")/.."
cpus=${1:-}
scripts/setup.sh
scripts/build.sh release
bin=$PWD/build-release
data=$PWD/bench/data/imports
rm -rf "$data"
mkdir -p "$data/info" "$data/man" "$data/builtins"
on=()
[ -z "$cpus" ] || on=(taskset -c "$cpus")
echo "on ${cpus:-all} cores ($(${on[@]+"${on[@]}"} nproc) usable)"
# Each writes its set into a folder of its own; a run replaces the last one's.
hyperfine -N --warmup 1 --runs 3 --export-json "$data/times.json" \
  -n "nebhelp-info, every manual" "${on[*]} $bin/nebhelp-info -C $data/info" \
  -n "nebhelp-man, sections 1 and 8" "${on[*]} $bin/nebhelp-man -C $data/man --section 1 --section 8" \
  -n "nebhelp-man --builtins" "${on[*]} $bin/nebhelp-man --builtins -C $data/builtins"

python3 - "$data" <<'PY'
import json, os, sys
data = sys.argv[1]
results = json.load(open(f"{data}/times.json"))["results"]
print(f"{'import':<32} {'time':>8} {'entries':>8} {'names':>7} {'bytes':>12}")
for r, folder in zip(results, ("info", "man", "builtins")):
    text = open(f"{data}/{folder}/NEBHELP.TXT", "rb").read()
    entries = sum(1 for line in text.split(b"\n") if line.startswith(b"#"))
    names = sum(1 for _ in open(f"{data}/{folder}/NEBHELP.IDX", "rb")) // 2
    print(f"{r['command']:<32} {r['mean']:>7.2f}s {entries:>8,} {names:>7,} {len(text):>12,}")
info, man = results[0]["mean"], results[1]["mean"]
print(f"every info manual / sections 1 and 8 of man: {info / man:.3f}x")
PY
