#!/usr/bin/env bash
# nebhelp-man against what fights back: a page that never ends rendering, a
# -j far past the machine, Ctrl-C or another signal, SIGKILL too, in the
# middle of an import. Nothing hangs, nothing runs on, nothing is left
# behind, and the old pair stays whole.
source "$(dirname "$0")/lib.sh"
man_import=$build_dir/nebhelp-man
export MANPATH=$source_dir/tests/fixtures/man
loop_page=$MANPATH/man3/loop.3
cd "$work"

# The imports and every filter they start carry this in their environment,
# as the last folder of the PATH, the one variable of ours that groff gets.
mark="/nonexistent/nebhelp-e2e-mark-$$"
marked_path="PATH=$PATH:$mark"
marked() { grep -lszF -- ":$mark" /proc/[0-9]*/environ | wc -l || true; }
# Should a filter run on all the same, the test ends it.
kill_marked() {
  local environ pid
  for environ in $(grep -lszF -- ":$mark" /proc/[0-9]*/environ); do
    pid=${environ#/proc/}
    kill -KILL "${pid%/environ}" 2>/dev/null || true
  done
}
trap 'kill_marked; cleanup' EXIT
# A killed filter may take a while to go on a loaded machine.
no_marked() { [ "$(marked)" = 0 ]; }
none_marked() { e2e_until no_marked; }

start=$(date +%s%N)
out=$(env "$marked_path" NEBHELP_MAN_PAGE_MS=300 timeout 20 "$man_import" -C . -v tiny loop 2>err) &&
  status=0 || status=$?
took=$((($(date +%s%N) - start) / 1000000))
check "a looping page: status 0" test "$status" = 0
check "a looping page: skipped, the other imported" \
  grep -q '1 page imported, 0 aliases of them (links) folded in, 1 skipped' <<<"$out"
check "a looping page: summed up by cause" grep -qx 'nebhelp-man: skipped: 1 could not be rendered' <<<"$out"
check "a looping page: one line names it under --verbose" test "$(cat err)" = \
  "nebhelp-man: $loop_page: skipped: groff did not finish within 300 ms and was stopped"
check "a looping page: stopped at its deadline ($took ms)" test "$took" -lt 5000
check "a looping page: no filter runs on" none_marked
check "a looping page: the other page is there" \
  grep -qx '#tiny - a page that renders at once' NEBHELP.TXT

# The import ended by signals that it does not handle, SIGKILL among them,
# while groff's troff loops on the page: the renderer goes with it.
troff_marked() {
  local environ
  for environ in $(grep -lszF -- ":$mark" /proc/[0-9]*/environ); do
    [ "$(cat "${environ%environ}comm" 2>/dev/null)" = troff ] && return 0
  done
  return 1
}
for signal in QUIT USR1 ALRM KILL; do
  # As a shell without job control would leave SIGQUIT ignored.
  env --default-signal "$marked_path" NEBHELP_MAN_PAGE_MS=60000 "$man_import" -C . tiny loop \
    >/dev/null 2>&1 &
  import=$!
  check "SIG$signal: the looping page renders" e2e_until troff_marked
  kill -s "$signal" "$import"
  { wait "$import"; } 2>/dev/null && status=0 || status=$?
  check "SIG$signal: the import ends by it" test "$status" = $((128 + $(kill -l "$signal")))
  check "SIG$signal: no groff or troff runs on" none_marked
done

out=$("$man_import" -C . -j 100000 tiny 2>err) && status=0 || status=$?
check "-j 100000 on one page: status 0" test "$status" = 0
check "-j 100000 on one page: imported" grep -q '^nebhelp-man: 1 page imported' <<<"$out"

# Ctrl-C while the looping page renders: the import ends by SIGINT, as a
# program should, and takes its filters and temporary files with it.
cp NEBHELP.TXT old.txt
cp NEBHELP.IDX old.idx
e2e_start
printf -v command '%q ' env "$marked_path" "MANPATH=$MANPATH" NEBHELP_MAN_PAGE_MS=60000 \
  "$man_import" -C . tiny loop
e2e_run "$command"
check "Ctrl-C: the looping page renders" e2e_until troff_marked
e2e_type C-c
e2e_wait_for '^\^C$' >/dev/null
e2e_run 'echo status=$?'
check "Ctrl-C: the import ends by SIGINT" e2e_wait_for '^status=130$'
check "Ctrl-C: no filter runs on" none_marked
check "Ctrl-C: no temporary file" test "$(ls -A | sort | xargs)" = \
  "NEBHELP.IDX NEBHELP.SDX NEBHELP.TXT err old.idx old.txt"
check "Ctrl-C: the old text is whole" cmp -s NEBHELP.TXT old.txt
check "Ctrl-C: the old index is whole" cmp -s NEBHELP.IDX old.idx
e2e_done
