#!/usr/bin/env bash
# The index tools' growth: nebhelp-index building and checking help sets of
# 10,000 to 1,000,000 entries, in one hyperfine run each. Given an older
# nebhelp-index (OLD), it times that one too on 10,000 and 40,000 entries,
# for the figures before a change.
# Usage: bench/index_scale.sh [OLD]
source "$(dirname "$0")/index_tools.sh"
data=bench/data/scale
sizes=(10000 40000 100000 1000000)
old_sizes=(10000 40000)

for n in "${sizes[@]}"; do
  mkdir -p "$data/$n"
  [ -s "$data/$n/name" ] || python3 bench/make_help_set.py "$data/$n" "$n" >"$data/$n/name"
done

# The build rewrites the index that the check then reads.
time_tool() {  # NAME PROGRAM WARMUP RUNS SIZE...
  local name=$1 program=$2 warmup=$3 runs=$4
  shift 4
  for n in "$@"; do
    hyperfine -N --warmup "$warmup" --runs "$runs" --export-json "$data/$name-$n.json" \
      -n "build $n" "$program -C $data/$n" -n "check $n" "$program -C $data/$n --check"
  done
}
time_tool new "$index" 1 5 "${sizes[@]}"
[ -z "$old" ] || time_tool old "$old" 0 2 "${old_sizes[@]}"

python3 - "$data" "${sizes[*]}" "${old:+${old_sizes[*]}}" <<'PY'
import json, sys
data, sizes, old_sizes = sys.argv[1], sys.argv[2].split(), sys.argv[3].split()
def means(name, n):
    return [r["mean"] for r in json.load(open(f"{data}/{name}-{n}.json"))["results"]]
print(f"{'entries':>10} {'build':>9} {'check':>9}" + (f" {'old build':>10} {'old check':>10}" if old_sizes else ""))
for n in sizes:
    row = f"{int(n):>10,} " + " ".join(f"{t:>8.3f}s" for t in means("new", n))
    if n in old_sizes:
        row += " " + " ".join(f"{t:>9.3f}s" for t in means("old", n))
    print(row)
first, last = means("new", sizes[0]), means("new", sizes[-1])
growth = int(sizes[-1]) // int(sizes[0])
print(f"{growth:,} times the entries take {last[0] / first[0]:.0f} times as long to build, "
      f"{last[1] / first[1]:.0f} times as long to check")
PY
