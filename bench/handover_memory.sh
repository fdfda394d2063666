#!/usr/bin/env bash
# Peak memory of what a terminal hands nebhelp, against a peer of the same
# size: kitty's standard input holding one SGR of 15 MB of ";" against 15 MB
# of plain text, and a window that claims 10000 x 10000 cells against the
# 80 x 24 it has (tmux's captures are read by the same code); and of
# nebhelp-info on a manual whose table names an 8 MB part 40 times, against
# one that names it once. Given the folder of an older release build (OLD),
# it measures those programs too.
# Usage: bench/handover_memory.sh [OLD]
set -euo pipefail
cd "$(dirname "$0")/.."
old=${1:+$(realpath "$1")}
scripts/setup.sh >/dev/null
scripts/build.sh release >/dev/null
new=$PWD/build-release
data=$PWD/bench/data/handover
rm -rf "$data" && mkdir -p "$data/info_40" "$data/info_1" "$data/set"
printf '#printf - print\nbody\n' >"$data/set/NEBHELP.TXT"
printf 'printf\n0\n' >"$data/set/NEBHELP.IDX"

size=15728640
{ printf '\033[' && head -c "$size" /dev/zero | tr '\0' ';' && printf '31mprintf\r\n'; } >"$data/sgr"
{ head -c "$size" /dev/zero | tr '\0' 'x' && printf '\r\nprintf\r\n'; } >"$data/plain"
printf 'printf\r\n' >"$data/small"
part() {  # NAME TIMES
  { printf 'This is %s.info.\n\x1f\nIndirect:\n' "$1"
    for ((i = 0; i < $2; ++i)); do printf '%s.info-1: 100\n' "$1"; done; printf '\x1f\n'; }
}
part m 40 >"$data/info_40/m.info"
part m 1 >"$data/info_1/m.info"
{ printf '\x1f\nFile: m.info,  Node: Top,  Up: (dir)\n\n'
  for ((i = 0; i < 100000; ++i)); do printf 'A line of the node, some eighty bytes long, to make a part of 8 MB.\n'; done
} | tee "$data/info_40/m.info-1" >"$data/info_1/m.info-1"

# nebhelp as kitty's overlay runs it: the screen on standard input, the keys
# on its terminal (a pty of script's), Enter a second later; its peak memory.
kitty_run() {  # BINARIES FILE PIPE_DATA
  (cd "$data/set" && { sleep 1 && printf '\r'; } | timeout 60 script -qec \
    "KITTY_PIPE_DATA=$3 /usr/bin/time -o $data/time -f %M $1/nebhelp <$2" /dev/null >/dev/null) || true
  tail -1 "$data/time" | awk '{ printf "%8.1f MB", $1 / 1024 }'
}
info_run() {  # BINARIES FOLDER
  INFOPATH="$2" /usr/bin/time -o "$data/time" -f %M "$1/nebhelp-info" -C "$data/out" m \
    >/dev/null 2>&1 || true
  tail -1 "$data/time" | awk '{ printf "%8.1f MB", $1 / 1024 }'
}
row() {  # WHAT RUN ARGS... -- PEER_ARGS...
  local what=$1 run=$2 args=() peer=()
  shift 2
  while [ "$1" != -- ]; do args+=("$1") && shift; done
  shift
  peer=("$@")
  printf '%-44s %s   peer %s' "$what" "$($run "$new" "${args[@]}")" "$($run "$new" "${peer[@]}")"
  [ -z "$old" ] || printf '   old %s' "$($run "$old" "${args[@]}")"
  echo
}
printf '%-44s %11s   %16s' "" "now" "peer, now"
[ -z "$old" ] || printf '   %14s' "old"
echo
row "kitty, one SGR of 15 MB of ;" kitty_run "$data/sgr" 0:1,2:24,80 -- "$data/plain" 0:1,2:24,80
row "kitty, a window of 10000 x 10000" kitty_run "$data/small" 0:1,1:10000,10000 -- \
  "$data/small" 0:1,1:24,80
row "info, an 8 MB part named 40 times" info_run "$data/info_40" -- "$data/info_1"
