#!/usr/bin/env bash
# The import benchmark: a plain nebhelp-man (the user's sets, from all of
# this machine's man pages, the shells' builtins and the C++ set) timed by
# hyperfine on two cores and on all of them, with its peak memory, and what
# it writes: the entries, names and bytes of each set, and the share of the
# option entries. Then, interleaved run by run, the same import with groff
# once a page as its peer, and, where OLD is given, the import of an older
# nebhelp-man (a build of an earlier commit) as another; every set of each
# must be the same, byte for byte.
# Usage: bench/man_import.sh [RUNS [OLD]] (default 3 runs)
set -euo pipefail
cd "$(dirname "$0")/.."
runs=${1:-3}
old=${2:+$(realpath "$2")}
scripts/setup.sh
scripts/build.sh release
man_import=$PWD/build-release/nebhelp-man
data=$(mktemp -d)
cores=$(nproc)

hyperfine -N --warmup 1 --runs "$runs" --export-json "$data/import.json" \
  -n "2 cores" "taskset -c 0,1 env XDG_DATA_HOME=$data $man_import" \
  -n "$cores cores" "env XDG_DATA_HOME=$data $man_import"
# Pages in shared groff runs against groff once a page
# (NEBHELP_MAN_PAGES_A_RUN=1), and against the older build, interleaved, on
# two cores and on all; the sets of each must be the same, byte for byte.
# The sorted index is left out of the comparison: it names the index it was
# made from by its inode and times.
alone=$(mktemp -d)
older=$(mktemp -d)
trap 'rm -rf "$data" "$alone" "$older"' EXIT
millis() { # [taskset ...] env ... PROGRAM: the milliseconds of one plain import
  local start
  start=$(date +%s%N)
  "$@" >/dev/null
  echo $((($(date +%s%N) - start) / 1000000))
}
compare() { # WHAT DIR: the medians of this build's runs and the peer's, and their sets
  python3 - "$1" "${ours[*]}" "${peer[*]}" <<'PY'
import statistics, sys
on = sys.argv[1]
ours, peer = ([int(x) / 1000 for x in a.split()] for a in sys.argv[2:4])
s, a = statistics.median(ours), statistics.median(peer)
print(f"{on}: {s:.1f} s ({min(ours):.1f}-{max(ours):.1f}) against {a:.1f} s "
      f"({min(peer):.1f}-{max(peer):.1f}): {s / a:.2f} of it")
PY
  diff -r -x NEBHELP.SDX "$data/nebhelp" "$2/nebhelp" >/dev/null && echo "the same sets, byte for byte" ||
    { echo "the sets differ"; exit 1; }
}
for on in "2 cores:taskset -c 0,1" "$cores cores:"; do
  read -ra pin <<<"${on#*:}"
  ours=() peer=() was=()
  for _ in $(seq "$runs"); do
    ours+=("$(millis "${pin[@]}" env XDG_DATA_HOME="$data" "$man_import")")
    peer+=("$(millis "${pin[@]}" env XDG_DATA_HOME="$alone" NEBHELP_MAN_PAGES_A_RUN=1 "$man_import")")
    [[ -z $old ]] || was+=("$(millis "${pin[@]}" env XDG_DATA_HOME="$older" "$old")")
  done
  compare "${on%%:*}, shared runs against a run a page" "$alone"
  if [[ -n $old ]]; then
    peer=("${was[@]}")
    compare "${on%%:*}, this build against $old" "$older"
  fi
done
peak_kb=$({ /usr/bin/time -f %M env XDG_DATA_HOME="$data" "$man_import" 2>&1 >/dev/null || true; } | tail -1)

python3 - "$data" "$peak_kb" <<'PY'
import json, os, sys
data, peak = sys.argv[1], int(sys.argv[2])
for r in json.load(open(os.path.join(data, "import.json")))["results"]:
    print(f"import on {r['command']}: {r['mean']:.1f} s (min {r['min']:.1f}, max {r['max']:.1f})")
print(f"peak memory: {peak / 1024:.0f} MB")
top = os.path.join(data, "nebhelp")
for folder in sorted(d for d, _, files in os.walk(top) if "NEBHELP.TXT" in files):
    name = os.path.relpath(folder, top)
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
