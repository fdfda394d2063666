#!/usr/bin/env bash
# The index tools' peak memory and time on inputs of 1 GB (sparse files, so
# they take no room): a NEBHELP.TXT, which is refused, and a NEBHELP.IDX that
# --check reads; on the largest text that index numbers reach, 100,000,000
# bytes; and the time of a text that holds a run of 160,000 and of 1 MiB
# bytes 0x1A. Given an older nebhelp-index (OLD), it measures that one too,
# but for the run of 1 MiB, for the figures before a change.
# Usage: bench/index_memory.sh [OLD]
source "$(dirname "$0")/index_tools.sh"
data=bench/data/memory
mkdir -p "$data"/{text_1g,index_1g,text_limit,run_160k,run_1m}

entry() { printf '#a - first\nbody\n'; }
[ -s "$data/text_1g/NEBHELP.TXT" ] || { entry >"$data/text_1g/NEBHELP.TXT" &&
  truncate -s 1G "$data/text_1g/NEBHELP.TXT"; }
entry >"$data/index_1g/NEBHELP.TXT"
[ -s "$data/index_1g/NEBHELP.IDX" ] || { printf 'a\n0\n' >"$data/index_1g/NEBHELP.IDX" &&
  truncate -s 1G "$data/index_1g/NEBHELP.IDX"; }
[ -s "$data/text_limit/NEBHELP.TXT" ] || { entry >"$data/text_limit/NEBHELP.TXT" &&
  truncate -s 99999990 "$data/text_limit/NEBHELP.TXT" &&
  printf '\n#b - far\n' >>"$data/text_limit/NEBHELP.TXT"; }
run_of() {  # BYTES: an entry, that many 0x1A, and more text
  { entry && head -c "$1" /dev/zero | tr '\0' '\032' && printf 'more\n#b - second\nbody\n'; }
}
[ -s "$data/run_160k/NEBHELP.TXT" ] || run_of 160000 >"$data/run_160k/NEBHELP.TXT"
[ -s "$data/run_1m/NEBHELP.TXT" ] || run_of 1048576 >"$data/run_1m/NEBHELP.TXT"

# One run: its peak RSS and its time. The status is 0, 1 or 2 by the input.
measure() {  # PROGRAM DIR [OPTION]
  /usr/bin/time -o "$data/time" -f '%M %e' "$1" -C "$2" ${3:+"$3"} >/dev/null 2>&1 || true
  read -r kb seconds < <(tail -1 "$data/time")
  awk -v kb="$kb" -v s="$seconds" 'BEGIN { printf "%8.1f MB %8.2f s", kb / 1024, s }'
}
row() {  # WHAT DIR [OPTION] [--no-old]
  printf '%-38s %s' "$1" "$(measure "$index" "$2" "${3:-}")"
  [ -z "$old" ] || [ "${4:-}" = --no-old ] || printf '   %s' "$(measure "$old" "$2" "${3:-}")"
  echo
}
printf '%-38s %22s' "" "now"
[ -z "$old" ] || printf '   %22s' "old"
echo
row "build, 1 GB text (refused)" "$data/text_1g"
row "check, 1 GB text (refused)" "$data/text_1g" --check
row "check, 1 GB index" "$data/index_1g" --check
row "build, 100,000,000-byte text" "$data/text_limit"
row "check, 100,000,000-byte text" "$data/text_limit" --check
row "build, a run of 160,000 bytes 0x1A" "$data/run_160k"
row "build, a run of 1 MiB bytes 0x1A" "$data/run_1m" "" --no-old
