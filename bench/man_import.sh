#!/usr/bin/env bash
# The import benchmark: a plain nebhelp-man (the user's two sets, from all of
# this machine's man pages, and the shells' builtins) timed by hyperfine on
# two cores and on all of them, with its peak memory, and what it writes: the
# entries, names and bytes of each set, and the share of the option entries.
# Usage: bench/man_import.sh [RUNS] (default 3)
set -euo pipefail
cd "$(dirname "$0")/.."
runs=${1:-3}
scripts/setup.sh
scripts/build.sh release
man_import=$PWD/build-release/nebhelp-man
data=$(mktemp -d)
trap 'rm -rf "$data"' EXIT
cores=$(nproc)

hyperfine -N --warmup 1 --runs "$runs" --export-json "$data/import.json" \
  -n "2 cores" "taskset -c 0,1 env XDG_DATA_HOME=$data $man_import" \
  -n "$cores cores" "env XDG_DATA_HOME=$data $man_import"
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
