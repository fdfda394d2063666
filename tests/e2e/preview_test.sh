#!/usr/bin/env bash
# nebhelp-preview: the final screen as text and vcsa, round trips, and its errors.
source "$(dirname "$0")/lib.sh"
preview=$build_dir/nebhelp-preview
cd "$work"
printf 'printf\n0\n' >NEBHELP.IDX
printf '#printf - formatted output\nBody line\n' >NEBHELP.TXT

out=$("$preview" --topic anything --keys 13 --output text) && status=0 || status=$?
check "unknown topic: text output" test "$out" = "NEBHELP Not found"
check "unknown topic: status is the key" test "$status" = 13

"$preview" --topic anything --keys 13 --output vcsa >screen.vcsa || true
check "vcsa header: 25 rows, 80 columns, cursor 17,0" \
  test "$(od -An -tu1 -N4 screen.vcsa | tr -s ' ')" = " 25 80 17 0"

# The final screen fed back as a start screen: the cursor sits right of
# "found", so the topic is "found" and the run gives the same screen again.
"$preview" --screen screen.vcsa --keys 13 --output vcsa >again.vcsa || true
check "vcsa round trip" cmp -s screen.vcsa again.vcsa

out=$("$preview" -C "$work" --topic "printf(x)" --keys 27 --output text) && status=0 || status=$?
check "entry shown" test "$(head -3 <<<"$out")" = $'NEBHELP printf - formatted output\n\nBody line'
check "entry: status 27" test "$status" = 27

printf 'int x = printf("hi");\n' >code.txt
out=$("$preview" --text code.txt --cursor 12,1 --size 80x5 --output text) && status=0 || status=$?
check "text screen: cursor on a word" grep -q '^NEBHELP printf' <<<"$out"
check "no keys left: status 26" test "$status" = 26

# The lookup as nebhelp runs it: the search path, Tab to the next match, the
# hints, a shell's command line; a second set where NEBHELP_PATH names it.
mkdir other
printf '#printf - the other printf\nOther body\n#strcpy - copy a string\nCopy body\n' >other/NEBHELP.TXT
printf 'printf\n0\nstrcpy\n38\n' >other/NEBHELP.IDX
path="$work:$work/other"
lookup_cases=(
  "the search path's second set|NEBHELP strcpy - copy a string|--topic strcpy --keys 13"
  "Tab: the next match, in the other set|NEBHELP printf - the other printf * 2/2 other|--topic printf --next-key 9 --keys 9,13"
  "hints after a miss|Nearest names:|--topic prinf --hints --keys 13"
  "whole words: no name in the middle of one|NEBHELP Not found|--topic xprintf --whole-words --keys 13"
)
for row in "${lookup_cases[@]}"; do
  IFS='|' read -r what want options <<<"$row"
  # shellcheck disable=SC2086
  out=$(NEBHELP_PATH=$path "$preview" $options --output text 2>&1) || true
  check "as nebhelp: $what" grep -qx -- "$want" <<<"$out"
done
out=$(NEBHELP_PATH=$path "$preview" --line 'sudo strcpy -x' --cursor 14 --context prompt --keys 13 \
  --output text 2>&1) || true
check "as nebhelp: the command at a shell's cursor" test "$(head -1 <<<"$out")" = "NEBHELP strcpy - copy a string"
# An exact run stays one set's: without NEBHELP_PATH, the current directory first.
check "exact: the current directory's entry first" \
  test "$("$preview" --topic printf --keys 13 --output text | head -1)" = "NEBHELP printf - formatted output"

head -c 4003 screen.vcsa >short.vcsa
err=$("$preview" --screen short.vcsa 2>&1 >/dev/null) && status=0 || status=$?
check "short screen file: message" \
  test "$err" = "nebhelp-preview: short.vcsa: 4003 bytes, expected 4004 for 80x25"
check "short screen file: status 2" test "$status" = 2

for bad in "--keys 1,300" "--keys x" "--size 0x5 --text code.txt" "--cursor 9,9 --text code.txt --size 5x5" \
  "--screen nowhere.vcsa" "--output html" "--topic a --screen screen.vcsa" "-C /nonexistent"; do
  # shellcheck disable=SC2086
  err=$("$preview" $bad 2>&1 >/dev/null) && status=0 || status=$?
  # A fault that the option parser finds is followed by where the usage is.
  rest=$(tail -n +2 <<<"$err")
  check "bad options '$bad': one line, then at most the usage's place, and status 2" \
    test "$status" = 2 -a "${err#nebhelp-preview: }" != "$err" \
    -a \( -z "$rest" -o "$rest" = "Try 'nebhelp-preview --help'." \)
done
e2e_done
