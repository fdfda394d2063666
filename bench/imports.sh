#!/usr/bin/env bash
# The imports' time, in one hyperfine run: every info manual installed
# (nebhelp-info) against the man pages of sections 1 and 8 (nebhelp-man), the
# shells' builtins (nebhelp-man --builtins), and, where their documentation
# is installed, the Python set (nebhelp-info of the Python manual) and the
# C++ set (nebhelp-man --cpp); then the entries, names and bytes of each set,
# and each time as a ratio to sections 1 and 8. CPUS (such as 0,1) runs them on those cores alone, with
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
mkdir -p "$data/info" "$data/man" "$data/builtins" "$data/python" "$data/cpp"
on=()
[ -z "$cpus" ] || on=(taskset -c "$cpus")
echo "on ${cpus:-all} cores ($(${on[@]+"${on[@]}"} nproc) usable)"
# Each writes its set into a folder of its own; a run replaces the last one's.
runs=(-n "nebhelp-info, every manual" "${on[*]} $bin/nebhelp-info -C $data/info"
  -n "nebhelp-man, sections 1 and 8" "${on[*]} $bin/nebhelp-man -C $data/man --section 1 --section 8"
  -n "nebhelp-man --builtins" "${on[*]} $bin/nebhelp-man --builtins -C $data/builtins")
folders=(info man builtins)
python=$(ls /usr/share/info/python3*.info* 2>/dev/null | sort -V | tail -1)
if [ -n "$python" ]; then
  python=$(basename "$python")
  runs+=(-n "nebhelp-info ${python%%.info*}" "${on[*]} $bin/nebhelp-info -C $data/python ${python%%.info*}")
  folders+=(python)
fi
if [ -e /usr/share/devhelp/books/cppreference-doc-en-cpp/cppreference-doc-en-cpp.devhelp2 ]; then
  runs+=(-n "nebhelp-man --cpp" "${on[*]} $bin/nebhelp-man --cpp -C $data/cpp")
  folders+=(cpp)
fi
hyperfine -N --warmup 1 --runs 3 --export-json "$data/times.json" "${runs[@]}"

python3 - "$data" "${folders[@]}" <<'PY'
import json, os, sys
data, folders = sys.argv[1], sys.argv[2:]
results = json.load(open(f"{data}/times.json"))["results"]
man = results[1]["mean"]
print(f"{'import':<32} {'time':>8} {'/ man 1+8':>9} {'entries':>8} {'names':>7} {'bytes':>12}")
for r, folder in zip(results, folders):
    text = open(f"{data}/{folder}/NEBHELP.TXT", "rb").read()
    entries = sum(1 for line in text.split(b"\n") if line.startswith(b"#"))
    names = sum(1 for _ in open(f"{data}/{folder}/NEBHELP.IDX", "rb")) // 2
    print(f"{r['command']:<32} {r['mean']:>7.2f}s {r['mean'] / man:>8.3f}x {entries:>8,} {names:>7,} "
          f"{len(text):>12,}")
PY
