#!/usr/bin/env bash
# The lookup benchmark: nebhelp-preview finding the last of 1,000,000 index
# records by the sorted index beside it (NEBHELP.SDX, as nebhelp-index writes
# it) and by reading the same index through (the same set without it),
# against grep and cat on the same index, interleaved run by run; and peak
# resident memory of each against a 10-record set.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/setup.sh
scripts/build.sh release
preview=$PWD/build-release/nebhelp-preview
data=bench/data
runs=${1:-200}
# The sets: the sorted one written by nebhelp-index from make_help_set.py's
# text, and a copy of its pair without the sorted index.
for set in big small; do
  count=$([ $set = big ] && echo 1000000 || echo 10)
  if [ ! -s "$data/$set/NEBHELP.SDX" ]; then
    mkdir -p "$data/$set" "$data/$set-read-through"
    python3 bench/make_help_set.py "$data/$set" "$count" >/dev/null
    build-release/nebhelp-index -C "$data/$set" >/dev/null
  fi
  cp "$data/$set/NEBHELP.TXT" "$data/$set/NEBHELP.IDX" "$data/$set-read-through/"
done
index=$data/big/NEBHELP.IDX
# The last record's name: nebhelp-index writes the longest names first.
name=$(tail -n 2 "$index" | head -n 1)
echo "index: $(wc -c <"$index") bytes, $(($(wc -l <"$index") / 2)) records; looking up '$name'"

python3 - "$runs" "$preview" "$data" "$name" "$index" <<'PY'
import os, statistics, sys, time
runs, preview, data, name, index = int(sys.argv[1]), *sys.argv[2:]
def lookup(set_dir):
    return [preview, "-C", set_dir, "--topic", name, "--keys", "13", "--output", "text"]
cases = {
    "sorted": lookup(f"{data}/big"),
    "read through": lookup(f"{data}/big-read-through"),
    "grep": ["grep", "-m1", "-i", "-F", "-x", name, index],
    "cat": ["cat", index],
    "sorted, 10 records": lookup(f"{data}/small"),
}
null = os.open(os.devnull, os.O_WRONLY)
def once(argv):
    start = time.perf_counter()
    pid = os.posix_spawnp(argv[0], argv, os.environ, file_actions=[(os.POSIX_SPAWN_DUP2, null, 1)])
    os.waitpid(pid, 0)
    return (time.perf_counter() - start) * 1000
names = list(cases)
for case in names:  # warm the caches
    once(cases[case])
times = {case: [] for case in names}
for i in range(runs):
    k = i % len(names)
    for case in names[k:] + names[:k]:
        times[case].append(once(cases[case]))
median = {case: statistics.median(t) for case, t in times.items()}
print(f"{runs} runs each, interleaved; medians")
for case in names:
    print(f"  {case:20} {median[case]:7.2f} ms")
print(f"sorted / cat:          {median['sorted'] / median['cat']:.2f}x (aim at most 1.5x)")
print(f"read through / cat:    {median['read through'] / median['cat']:.2f}x")
print(f"sorted / read through: {median['sorted'] / median['read through']:.2f}x")
print(f"sorted / grep:         {median['sorted'] / median['grep']:.2f}x")
PY

peak() { { /usr/bin/time -f %M "$preview" -C "$1" --topic "$2" --keys 13 --output text 2>&1 >/dev/null || true; } | tail -1; }
small_name=$(tail -n 2 "$data/small/NEBHELP.IDX" | head -n 1)
small_kb=$(peak "$data/small" "$small_name")
for set in big big-read-through; do
  kb=$(peak "$data/$set" "$name")
  echo "peak memory, $set / 10 records: $kb KB / $small_kb KB = $(python3 -c "print(f'{$kb / $small_kb:.3f}')")x"
done
