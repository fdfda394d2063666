#!/usr/bin/env bash
# The import benchmark: a plain nebhelp-man (the user's two sets, from all of
# this machine's man pages, and the shells' builtins) timed by hyperfine on
# two cores and on all of them, with its peak memory, and what it writes: the
# entries, names and bytes of each set, and the share of the option entries.
# Then the same import with groff once a page, as its peer.
# Usage: bench/man_import.sh [RUNS] (default 3)
set -euo pipefail
cd "$(dirname "$0")/.."
runs=${1:-3}
scripts/setup.sh
scripts/build.sh release
man_import=$PWD/build-release/nebhelp-man
data=$(mktemp -d)
cores=$(nproc)

hyperfine -N --warmup 1 --runs "$runs" --export-json "$data/import.json" \
  -n "2 cores" "taskset -c 0,1 env XDG_DATA_HOME=$data $man_import" \
  -n "$cores cores" "env XDG_DATA_HOME=$data $man_import"
# Pages in shared groff runs against groff once a page
# (NEBHELP_MAN_PAGES_A_RUN=1), interleaved, on two cores and on all; the sets
# of the two must be the same, byte for byte.
alone=$(mktemp -d)
trap 'rm -rf "$data" "$alone"' EXIT
millis() { # DIR [taskset ...] [env ...]: the milliseconds of one plain import into DIR
  local dir=$1 start
  shift
  start=$(date +%s%N)
  "$@" env XDG_DATA_HOME="$dir" "$man_import" >/dev/null
  echo $((($(date +%s%N) - start) / 1000000))
}
for on in "2 cores:taskset -c 0,1" "$cores cores:"; do
  read -ra pin <<<"${on#*:}"
  shared=() single=()
  for _ in $(seq "$runs"); do
    shared+=("$(millis "$data" "${pin[@]}")")
    single+=("$(millis "$alone" "${pin[@]}" env NEBHELP_MAN_PAGES_A_RUN=1)")
  done
  python3 - "${on%%:*}" "${shared[*]}" "${single[*]}" <<'PY'
import statistics, sys
on = sys.argv[1]
shared, single = ([int(x) / 1000 for x in a.split()] for a in sys.argv[2:4])
s, a = statistics.median(shared), statistics.median(single)
print(f"{on}: shared runs {s:.1f} s ({min(shared):.1f}-{max(shared):.1f}), a run a page {a:.1f} s "
      f"({min(single):.1f}-{max(single):.1f}): {s / a:.2f} of it")
PY
  diff -r "$data/nebhelp" "$alone/nebhelp" >/dev/null && echo "the same sets, byte for byte" ||
    { echo "the sets differ"; exit 1; }
done
peak_kb=$({ /usr/bin/time -f %M env XDG_DATA_HOME="$data" "$man_import" 2>&1 >/dev/null || true; } | tail -1)

python3 - "$data" "$peak_kb" <<'PY'
import json, os, sys
data, peak = sys.argv[1], int(sys.argv[2])
for r in json.load(open(os.path.join(data, "import.json")))["results"]:
    print(f"import on {r['command']}: {r['mean']:.1f} s (min {r['min']:.1f}, max {r['max']:.1f})")
print(f"peak memory: {peak / 1024:.0f} MB")
for name in sorted(os.listdir(os.path.join(data, "nebhelp"))):
    folder = os.path.join(data, "nebhelp", name)
    text = open(os.path.join(folder, "NEBHELP.TXT"), "rb").read()
    index = os.path.getsize(os.path.join(folder, "NEBHELP.IDX"))
    records = len(open(os.path.join(folder, "NEBHELP.IDX"), "rb").read().split(b"\n")) // 2
    record = os.path.join(folder, "nebhelp-man.pages")
    if not os.path.exists(record):  # the builtins' set keeps no record of pages
        entries = text.count(b"\n#") + text.startswith(b"#")
        print(f"{name}: {entries:,} entries; NEBHELP.TXT {len(text):,} bytes, "
              f"NEBHELP.IDX {index:,} bytes, {records:,} names")
        continue
    # The record: one line an entry, "page<TAB>flags<TAB>listed<TAB>names...".
    lines = open(record).read().splitlines()[1:]
    starts = [0] + [i + 1 for i in range(len(text) - 1) if text[i:i + 2] == b"\n#"]
    ends = starts[1:] + [len(text)]
    option = [i for i, line in enumerate(lines) if "x" in line.split("\t")[1]]
    option_bytes = sum(ends[i] - starts[i] for i in option)
    print(f"{name}: {len(lines) - len(option):,} pages and {len(option):,} options; "
          f"NEBHELP.TXT {len(text):,} bytes ({option_bytes:,} of them options), "
          f"NEBHELP.IDX {index:,} bytes, {records:,} names")
PY
