#!/usr/bin/env bash
# nebhelp-index on the bundled example and on broken pairs: what it writes,
# its statuses and messages, and the preview's picture of an entry.
source "$(dirname "$0")/lib.sh"
index=$build_dir/nebhelp-index
preview=$build_dir/nebhelp-preview
cd "$work"
cp -r "$source_dir/examples/help" help

out=$("$index" -C help 2>&1) && status=0 || status=$?
check "example: rebuilt without a word of warning" test "$status:$out" = "0:nebhelp-index: wrote NEBHELP.IDX: 29 names"
check "example: the shipped index is the one it builds" cmp -s help/NEBHELP.IDX "$source_dir/examples/help/NEBHELP.IDX"
check "example: CR LF like its text" grep -q $'\r$' help/NEBHELP.IDX
out=$("$index" -C help --check 2>&1) && status=0 || status=$?
check "example: --check is clean" test "$status:$out" = "0:"
check "--help tells the name rule" grep -q 'before the first " - "' <<<"$("$index" --help)"

mkdir one && printf '#alone - the only entry\nbody\n' >one/NEBHELP.TXT
check "one name is one, not 1 names" test "$("$index" -C one)" = "nebhelp-index: wrote NEBHELP.IDX: 1 name"

mkdir wide && printf '#wide - %066d\nbody\n' 0 >wide/NEBHELP.TXT && "$index" -C wide >/dev/null
err=$("$index" -C wide --check 2>&1) && status=0 || status=$?
check "--check: a title that wraps past the banner is a warning, status 0" test "$status:$err" = \
  '0:nebhelp-index: NEBHELP.TXT:1: warning: title of 73 characters, more than the 72 that fit beside the banner "NEBHELP ": it wraps onto the next row'

mkdir broken && cd broken
printf '#alpha - a\nbody\n#beta - b\n' >NEBHELP.TXT
printf 'alpha\n3\n' >NEBHELP.IDX
touch -d '1 hour ago' NEBHELP.TXT
err=$("$index" --check 2>&1 >/dev/null) && status=0 || status=$?
check "--check: status 1 for faults" test "$status" = 1
check "--check: the number that misses its #" \
  grep -qx 'nebhelp-index: NEBHELP.IDX:2: number .3. does not land on the "#" that begins an entry: byte 3 lies in line 1 of NEBHELP.TXT, whose entry starts at byte 0' <<<"$err"
check "--check: the entry with no record" grep -q '^nebhelp-index: NEBHELP.TXT:3: no record' <<<"$err"
rm NEBHELP.IDX
err=$("$index" --check 2>&1) && status=0 || status=$?
check "--check: status 2 without an index" test "$status" = 2 -a "${err#nebhelp-index: NEBHELP.IDX: cannot be read}" != "$err"

# A text past the 100,000,000 bytes that index numbers reach (sparse, so it
# takes no room).
printf 'old\n0\n' >NEBHELP.IDX
printf '#a - first\n' >NEBHELP.TXT
truncate -s 100000001 NEBHELP.TXT
err=$("$index" 2>&1) && status=0 || status=$?
check "too large to index: status 2, and why" test "$status:${err%%;*}" = \
  "2:nebhelp-index: NEBHELP.TXT: is too large (100000001 bytes, more than the 100000000 that an index number of 8 digits can reach)"
check "too large to index: the old index is kept" test "$(cat NEBHELP.IDX)" = $'old\n0'

# A signal while the index is written, here SIGXFSZ from a file size limit
# that the index passes: no NEBHELP.IDX.XXXXXX is left, the old index whole.
seq -f '#name%05g - an entry' 20000 >NEBHELP.TXT
{ (ulimit -c 0 -f 64 && exec "$index" >/dev/null 2>&1); } 2>/dev/null && status=0 || status=$?
check "ended by a signal while writing: by SIGXFSZ" test "$status" = $((128 + $(kill -l XFSZ)))
check "ended by a signal while writing: no temporary file" test "$(ls)" = $'NEBHELP.IDX\nNEBHELP.TXT'
check "ended by a signal while writing: the old index is kept" test "$(cat NEBHELP.IDX)" = $'old\n0'
err=$("$index" --crlf --lf 2>&1) && status=0 || status=$?
check "--crlf with --lf: status 2" test "$status" = 2
cd ..

out=$("$preview" -C help --topic malloc --keys 13 --png "$work/malloc.png") && status=0 || status=$?
check "--png: a PNG of 640 by 400 pixels" \
  test "$(od -An -tx1 -j12 -N12 malloc.png | tr -d ' \n')" = 494844520000028000000190
check "--png alone: nothing on standard output, the run's status" test "$status:$out" = "13:"
out=$("$preview" -C help --topic malloc --keys 13 --output text --png "$work/both.png") || true
check "--png with --output: the screen too" grep -q '^NEBHELP malloc' <<<"$out"
check "--png with --output: the same picture" cmp -s malloc.png both.png

# --from into a -C DIR that is not there yet, as nebhelp-man and nebhelp-info make theirs.
printf '# Tool\n\nWhat it does.\n' >tool.md
out=$("$index" -C made/set --from tool.md 2>&1) && status=0 || status=$?
check "--from -C DIR: made, status 0" test "$status" = 0
check "--from -C DIR: the set written there" grep -qx Tool made/set/NEBHELP.IDX
e2e_done
