#!/usr/bin/env bash
# The lookup benchmark: nebhelp-preview finding the last of 1,000,000 index
# records, against grep and cat on the same index, in one hyperfine run; and
# peak resident memory with that index against a 10-record one.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/setup.sh
scripts/build.sh release
preview=$PWD/build-release/nebhelp-preview
data=bench/data
mkdir -p "$data/big" "$data/small"
[ -s "$data/big/name" ] || python3 bench/make_help_set.py "$data/big" 1000000 >"$data/big/name"
[ -s "$data/small/name" ] || python3 bench/make_help_set.py "$data/small" 10 >"$data/small/name"
name=$(cat "$data/big/name")
index=$data/big/NEBHELP.IDX
echo "index: $(wc -c <"$index") bytes, $(($(wc -l <"$index") / 2)) records; looking up '$name'"

hyperfine -N --warmup 5 --runs 50 -i --export-json "$data/lookup.json" \
  -n lookup "$preview -C $data/big --topic $name --keys 13 --output text" \
  -n grep "grep -m1 -i -F -x $name $index" \
  -n cat "cat $index"

peak() { { /usr/bin/time -f %M "$preview" -C "$1" --topic "$(cat "$1/name")" --keys 13 --output text 2>&1 >/dev/null || true; } | tail -1; }
big_kb=$(peak "$data/big")
small_kb=$(peak "$data/small")

python3 - "$data/lookup.json" "$big_kb" "$small_kb" <<'PY'
import json, sys
results = {r["command"]: r["mean"] for r in json.load(open(sys.argv[1]))["results"]}
big, small = int(sys.argv[2]), int(sys.argv[3])
print(f"lookup / grep: {results['lookup'] / results['grep']:.2f}x (target at most 0.3x)")
print(f"lookup / cat:  {results['lookup'] / results['cat']:.2f}x (target at most 2x)")
print(f"peak memory, 1,000,000 records / 10 records: {big} KB / {small} KB = {big / small:.3f}x (target at most 1.05x)")
PY
