#!/usr/bin/env bash
# nebhelp-man on three real pages of this machine: entries and index agree,
# no body line can end its entry, and page names are checked.
source "$(dirname "$0")/lib.sh"
man_import=$build_dir/nebhelp-man
index=$build_dir/nebhelp-index
preview=$build_dir/nebhelp-preview
cd "$work"
if ! man -w 3 printf >/dev/null 2>&1 || ! man -w 2 write >/dev/null 2>&1; then
  echo "skipped: the man pages printf(3) and write(2) are not installed"
  exit 0
fi

out=$("$man_import" -C "$work" printf 'strcpy(3)' 'write(2)' 2>err) && status=0 || status=$?
check "three pages: status 0" test "$status" = 0
check "three pages: all imported" grep -q '3 pages imported, 0 aliases of them (links) folded in, 0 skipped' <<<"$out"
check "three pages: nothing on standard error" test ! -s err
check "three entries, the only lines that begin with #" test "$(grep -c '^#' NEBHELP.TXT)" = 3
# printf(3) names ten functions, more than a title of 78 holds: the title
# keeps those that fit, and the index all ten.
check "the printf title, shortened" grep -qx '#printf, fprintf, dprintf, sprintf, snprintf - formatted output conversion' NEBHELP.TXT
for name in printf fprintf dprintf sprintf snprintf vprintf vfprintf vdprintf vsprintf vsnprintf; do
  check "$name is in the index" grep -qx "$name" NEBHELP.IDX
done
check "no line longer than 78, title or body" test "$(LC_ALL=C awk '(/^#/ && length > 79) || (!/^#/ && length > 78)' NEBHELP.TXT | wc -l)" = 0
check "the strcpy header is its NAME line" grep -qx '#stpcpy, strcpy, strcat - copy or catenate a string' NEBHELP.TXT
check "--check passes" "$index" --check
while read -r name && read -r number; do
  check "$name: its number is the offset of a #" test "$(tail -c +$((number + 1)) NEBHELP.TXT | head -c 1 || true)" = "#"
  # An entry is longer than a screen, so its last line is what stays shown.
  # (awk may stop reading before tail is done: that pipe break is no failure)
  last=$(tail -c +$((number + 2)) NEBHELP.TXT | awk 'NR > 1 && /^#/ { exit } { last = $0 } END { print last }' || true)
  shown=$("$preview" --topic "$name(" --output text || true)
  check "$name: the lookup shows its own entry" grep -qxF "$last" <<<"$shown"
done <NEBHELP.IDX

cp NEBHELP.TXT before.txt
err=$("$man_import" no_such_page_here 2>&1) && status=0 || status=$?
check "unknown page: status 2 and a message" test "$status" = 2 -a -n "$(grep 'no_such_page_here: no such page' <<<"$err")"
check "unknown page: the old files are kept" cmp -s NEBHELP.TXT before.txt
err=$("$man_import" ../../etc/passwd 2>&1) && status=0 || status=$?
check "a path is not a page name" test "$status" = 2 -a -n "$(grep 'is not a page name' <<<"$err")"

# Without -C, the user's own help set, made where nebhelp looks for it, and said where.
for data in "" "$work/data"; do
  user=${data:-$work/.local/share}/nebhelp
  out=$(cd / && XDG_DATA_HOME=$data "$man_import" printf 2>&1) && status=0 || status=$?
  check "no -C, XDG_DATA_HOME='$data': status 0" test "$status" = 0
  check "no -C, XDG_DATA_HOME='$data': written to the user's set" test -s "$user/NEBHELP.IDX"
  check "no -C, XDG_DATA_HOME='$data': says where" grep -qF "wrote $user/NEBHELP.TXT" <<<"$out"
done
e2e_done
