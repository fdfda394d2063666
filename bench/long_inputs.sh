#!/usr/bin/env bash
# Inputs whose work once grew with the square of their size, each timed with
# its peak memory against a linear peer of the same size (the same bytes
# with blanks, or names that are not twins): a source of one 4 MB line for
# nebhelp-index --from, an info node of one 4 MB line, a Markdown paragraph
# of 160 KB of "[]", a man page of 32,000 options -xN/-XN, and Tab over an
# index of 320,000 entries of one name; then an info part that unpacks to
# one line of 250 MB, against its deadline. Given the folder of an older
# release build (OLD), it measures those programs too.
# Usage: bench/long_inputs.sh [OLD]
set -euo pipefail
cd "$(dirname "$0")/.."
old=${1:+$(realpath "$1")}
scripts/setup.sh >/dev/null
scripts/build.sh release >/dev/null
new=$PWD/build-release
data=$PWD/bench/data/long
rm -rf "$data" && mkdir -p "$data"

# A line of `bytes` bytes of "a;" or, for the peer, "a ".
line_of() {  # BYTES SEPARATOR
  head -c "$1" /dev/zero | tr '\0' 'a' | sed "s/aa/a$2/g"
}
make_sources() {
  mkdir -p "$data/src"
  { echo '# Map' && echo && line_of 4194304 ';' && echo; } >"$data/src/map.md"
  { echo '# Map' && echo && line_of 4194304 ' ' && echo; } >"$data/src/peer.md"
  { echo '# Links' && echo && head -c 163840 /dev/zero | tr '\0' '[' | sed 's/\[\[/[]/g' &&
    echo; } >"$data/src/brackets.md"
  { echo '# Links' && echo && head -c 163840 /dev/zero | tr '\0' '[' | sed 's/\[\[/[ /g' &&
    echo; } >"$data/src/brackets_peer.md"
}
# An info manual whose one node is the line given on standard input.
make_manual() {  # NAME
  mkdir -p "$data/info"
  { printf 'This is %s.info.\n\x1f\nFile: %s.info,  Node: Top,  Up: (dir)\n\n' "$1" "$1" && cat &&
    echo; } >"$data/info/$1.info"
}
# A man page of 32,000 pairs of options, -xN and -XN (twins) or -xN and -yN.
make_page() {  # NAME SECOND_LETTER
  mkdir -p "$data/man/man1"
  { printf '.TH %s 1\n.SH NAME\n%s \\- many options\n.SH OPTIONS\n' "$1" "$1"
    for ((i = 0; i < 32000; ++i)); do printf '.TP\n.B \\-x%d\nfirst\n.TP\n.B \\-%s%d\nsecond\n' \
      "$i" "$2" "$i"; done; } >"$data/man/man1/$1.1"
}
# A help set of 320,000 records of "printf", at as many entries or at one.
make_set() {  # DIR DISTINCT
  mkdir -p "$1"
  printf '#printf - print\nbody\n' >"$1/NEBHELP.TXT"
  if [ "$2" = yes ]; then seq 0 319999 | sed 's/^/printf\n/'; else
    (yes $'printf\n0' || true) | head -n 640000; fi >"$1/NEBHELP.IDX"
}
make_sources
line_of 4194304 ';' | make_manual node
line_of 4194304 ' ' | make_manual node_peer
make_page twins X
make_page others y
make_set "$data/tab" yes
make_set "$data/tab_peer" no

# One run: peak memory and time, whatever its status.
measure() {  # COMMAND...
  /usr/bin/time -o "$data/time" -f '%M %e' "$@" >/dev/null 2>&1 </dev/null || true
  read -r kb seconds < <(tail -1 "$data/time")
  awk -v kb="$kb" -v s="$seconds" 'BEGIN { printf "%8.1f MB %7.2f s", kb / 1024, s }'
}
index_from() { "$1/nebhelp-index" -C "$data/out" --from "$2"; }
info_of() { INFOPATH="$data/info" "$1/nebhelp-info" -C "$data/out" "$2"; }
man_of() { MANPATH="$data/man" "$1/nebhelp-man" -C "$data/out" --section 1 "$2"; }
# Tab: nebhelp on a terminal of its own on "printf", and Enter a second
# later, which the run's time includes: it ends at the key or at the end
# of its work, whichever is later.
tab_in() {
  (cd "$2" && { sleep 1 && printf '\r'; } |
    timeout 120 script -qec "$1/nebhelp --line printf --next-key 9" /dev/null)
}
export -f index_from info_of man_of tab_in
export data

row() {  # WHAT FUNCTION INPUT PEER
  local r
  r=$(measure bash -c "$2 $new $3")
  printf '%-34s %s  peer %s' "$1" "$r" "$(measure bash -c "$2 $new $4")"
  [ -z "$old" ] || printf '   old %s' "$(measure timeout 120 bash -c "$2 $old $3")"
  echo
}
printf '%-34s %23s  %28s' "" "now" "linear peer, now"
[ -z "$old" ] || printf '   %27s' "old (stopped at 120 s)"
echo
row "index --from, one 4 MB line" index_from "$data/src/map.md" "$data/src/peer.md"
row "info, a node of one 4 MB line" info_of "$data/info/node.info" "$data/info/node_peer.info"
row "Markdown, 160 KB of []" index_from "$data/src/brackets.md" "$data/src/brackets_peer.md"
row "man, 32,000 pairs -xN/-XN" man_of twins others
row "Tab, 320,000 entries of a name" tab_in "$data/tab" "$data/tab_peer"

# A part of 250 MB in one line, packed, named by a main file: it is read
# within the manual's limit and stopped at its deadline.
mkdir -p "$data/big"
printf 'This is big.info.\n\x1f\nIndirect:\nbig.info-1: 100\n\x1f\n' >"$data/big/big.info"
{ printf '\x1f\nFile: big.info,  Node: Top,  Up: (dir)\n\n' && line_of 262144000 ';'; } |
  gzip -1 >"$data/big/big.info-1.gz"
printf '%-34s %s\n' "info, a .gz part of one 250 MB line" \
  "$(measure bash -c "INFOPATH=$data/big $new/nebhelp-info -C $data/out big")"
