#!/usr/bin/env bash
# The measures of what a user gets, on this machine's own pages: each word
# called as the integrations call nebhelp (--line, the cursor, the context,
# --next-key 9 --hints --whole-words) on a terminal of its own, and what the
# first screen shows judged against man's answer. Commands at the prompt
# (the cursor on the command and on an argument), C functions in a line of
# code, options, subcommands, typos of common commands (a miss whose first
# three hints hold the name meant) and commands with no page (a miss, with
# its hints). Pages are sampled, one in every so many in name order, and
# imported with the short names that hide others (w, sh, tr, su, pr) and the
# info manuals; a word whose page is not installed is skipped. It prints the
# table at the end. With MEASURE_SETS=DIR it measures the sets made there by
# a plain nebhelp-man and nebhelp-info (DIR/nebhelp of an XDG_DATA_HOME), on
# every page; MEASURE_RULE= (empty) measures the prefix rule of a plain run
# beside it.
source "$(dirname "$0")/lib.sh"
for program in man whatis script python3; do
  command -v "$program" >/dev/null || { e2e_skip "$program is not installed" && e2e_done; }
done
# What it measures is the lookup on the import's data; under the sanitizers
# the imports and hundreds of runs would take minutes.
if grep -qx 'NEBHELP_SANITIZE:BOOL=ON' "$build_dir/CMakeCache.txt" 2>/dev/null; then
  e2e_skip "the sanitizers' build"
  e2e_done
fi
cd "$work"
every=${MEASURE_EVERY:-40}
if [ -n "${MEASURE_SETS:-}" ]; then
  sets=$MEASURE_SETS
  every=1
else
  sets=$HOME/.local/share/nebhelp
fi

# Commands with a page in section 1 or 8, and C functions of sections 2 and 3.
pages_of() { ls "/usr/share/man/man$1" 2>/dev/null | sed -n "s/\.$1\(\.gz\)\{0,1\}\$//p"; }
{ pages_of 1; pages_of 8; } | sort -u >command_pages
ls /usr/bin /usr/sbin | sort -u >installed
comm -12 installed command_pages | awk -v n="$every" '(NR - 1) % n == 0' >commands
comm -23 installed command_pages | grep -E '^[a-z][a-z0-9_+-]*$' | awk -v n="$((every / 4 + 1))" '(NR - 1) % n == 0' >no_page_candidates
{ pages_of 2; pages_of 3; } | grep -E '^[a-z_][a-z0-9_]*$' | sort -u | awk -v n="$((every * 2))" '(NR - 1) % n == 0' >functions

# COMMAND OPTION: options whose entries the pages give, those that differ
# only in case among them.
cat >options <<'OPTIONS'
grep -v
grep -V
grep -r
grep -R
grep -i
sort -r
sort -R
sort -n
ssh -i
ssh -I
ls -l
ls -a
ls -R
tar -x
tar -z
tar -c
cp -r
cp -a
rm -f
head -n
tail -f
du -h
df -h
chmod -R
diff -u
xargs -0
wget -O
wget -q
gzip -d
curl -o
find -name
ps -e
OPTIONS

# LINE @ marking the cursor => the page wanted.
cat >subcommands <<'LINES'
git com@mit -m x => git-commit
git -C /tmp l@og => git-log
git --no-pager di@ff => git-diff
git st@ash pop => git-stash
ip @a => ip-address
ip ad@dr show => ip-address
ip @r => ip-route
ip nei@gh => ip-neighbour
ip -br @a => ip-address
ip li@nk set x up => ip-link
ip @l => ip-link
openssl x5@09 -in c => openssl-x509
perf rec@ord -g => perf-record
LINES

# TYPO INTENDED: 30 slips of common commands.
cat >typos <<'TYPOS'
gerp grep
sl ls
mkdri mkdir
chmdo chmod
pyhton3 python3
gti git
cta cat
tial tail
haed head
tuoch touch
grpe grep
lesss less
mroe more
fnid find
shh ssh
crul curl
wgte wget
rmdri rmdir
sotr sort
uniqe uniq
whcih which
mna man
pign ping
dmseg dmesg
chwon chown
tuor tour
ecoh echo
mkae make
sudp sudo
killl kill
TYPOS

if [ -z "${MEASURE_SETS:-}" ]; then
  pages=()
  while read -r name; do pages+=("$name"); done < <(cat commands; echo w; echo sh; echo tr; echo su; echo pr; echo dash
    cut -d' ' -f1 options; cut -d' ' -f2 typos; sed 's/.*=> //' subcommands; echo git; echo ip; echo openssl; echo perf)
  present=()
  for name in "${pages[@]}"; do
    man -w -s 1,8 -- "$name" >/dev/null 2>&1 && present+=("$name")
  done
    "$build_dir/nebhelp-man" -j 4 --section 1 --section 8 "${present[@]}" >import.out 2>&1 ||
    { cat import.out; echo "FAILED: nebhelp-man on the sampled commands" >&2; exit 1; }
  functions_present=()
  while read -r name; do
    man -w -s 2,3 -- "$name" >/dev/null 2>&1 && functions_present+=("$name")
  done <functions
  "$build_dir/nebhelp-man" -j 4 --section 3 --section 2 "${functions_present[@]}" >>import.out 2>&1 ||
    { cat import.out; echo "FAILED: nebhelp-man on the sampled functions" >&2; exit 1; }
  "$build_dir/nebhelp-man" --builtins >>import.out 2>&1 || true
  "$build_dir/nebhelp-info" >>import.out 2>&1 || true
fi
[ -z "${MEASURE_KEEP:-}" ] || cp -r "$sets" "$MEASURE_KEEP"
[ -z "${MEASURE_SETS:-}" ] || export XDG_DATA_HOME=${MEASURE_SETS%/nebhelp}

# The first screen's rows for LINE with the cursor on character CURSOR in
# CONTEXT, as a terminal of 80x25 shows them; a key ends it.
cat >render.py <<'PY'
import re, sys
rows = [[" "] * 80 for _ in range(25)]
r = c = 0
data = sys.stdin.buffer.read().decode("utf-8", "replace")
for m in re.finditer(r"\x1b\[([0-9;?>=]*)([A-Za-z])|\x1b[=>]|([^\x1b\r\n])", data):
    if m.group(3):
        if r < 25 and c < 80:
            rows[r][c] = m.group(3)
        c += 1
    elif m.group(2) == "H":
        parts = (m.group(1) or "1;1").split(";")
        r, c = int(parts[0] or 1) - 1, int(parts[1] or 1) - 1 if len(parts) > 1 else 0
print("\n".join("".join(row).rstrip() for row in rows))
PY
ask() {
  local command
  command=$(printf '%q ' "$build_dir/nebhelp" "--line=$1" "--cursor=$2" "--context=$3" \
    --next-key=9 --hints ${MEASURE_RULE---whole-words})
  # Ctrl-C ends the run at once, at the final key and at " <More>" alike.
  # It goes once the banner shows, when nebhelp reads it as a key: before
  # nebhelp has made the terminal raw, the terminal would kill it unshown.
  local screen end=$((SECONDS + 60))
  screen=$(mktemp screen.XXXXXX)
  { until grep -q NEBHELP "$screen" || ((SECONDS >= end)); do sleep 0.05; done; printf '\003'; } |
    timeout 60 script -qec "stty cols 80 rows 25; $command" /dev/null >"$screen"
  python3 render.py <"$screen"
  rm -f "$screen"
}
# The cursor's character for a line with '@' before it, and the line without it.
at_marker() { local before=${1%%@*}; echo "$((${#before} + 1))"; }

# Each case: "WHERE<TAB>WHAT<TAB>right|wrong|missed<TAB>shown". A title is
# right when its names hold the word or the page man gives for it, or it
# says what whatis says of the word (a page that a .so line names); at the
# prompt a shell's builtin of the word is right too, as run-help gives it.
judge_title() {  # WHERE WHAT WORD PAGE WHATIS SCREEN
  local title names verdict=wrong
  title=$(head -1 <<<"$6" | sed -E 's/^NEBHELP //; s/ +[0-9]+\/[0-9]+ [^ ]+$//')
  names=${title%% - *}
  if [ "$title" = "Not found" ]; then
    verdict=missed
  elif grep -qxF -e "$3" -e "$4" <<<"${names//, /$'\n'}" || [ "${title#* - }" = "$5" ] ||
    [[ $1 != function && $title == "$3 ("*" builtin) - "* ]]; then
    verdict=right
  fi
  printf '%s\t%s\t%s\t%s\n' "$1" "$2" "$verdict" "$title"
}
export -f ask at_marker judge_title
export build_dir MEASURE_RULE

{
  whatis_of() { { whatis -l -s "$2" -- "$1" 2>/dev/null || true; } | head -1 | sed 's/^[^(]*([^)]*) *- //'; }
  while read -r name; do
    page=$(e2e_man_page "$name" 1,8) || continue
    what=$(whatis_of "$name" 1,8)
    echo "command|$name|$name|1|prompt|$name|${page%(*}|$what"
    echo "argument|$name|$name some/file|$((${#name} + 4))|prompt|$name|${page%(*}|$what"
  done <commands
  while read -r name; do
    page=$(e2e_man_page "$name" 2,3) || continue
    echo "function|$name|x = $name(a, b);|5|code|$name|${page%(*}|$(whatis_of "$name" 2,3)"
  done <functions
  while read -r command option; do
    page=$(e2e_man_page "$command" 1,8) || continue
    echo "option|$command $option|$command $option x|$((${#command} + 3))|prompt|$option"
  done <options
  while IFS= read -r case_line; do
    line=${case_line% => *}
    page=$(e2e_man_page "${case_line#* => }" 1,8) || continue
    cursor=$(at_marker "$line")
    echo "subcommand|${line//@/}|${line//@/}|$cursor|prompt|${case_line#* => }|${page%(*}|"
  done <subcommands
  while read -r typo meant; do
    e2e_man_page "$meant" 1,8 >/dev/null || [ "$meant" = echo ] || [ "$meant" = kill ] || continue
    echo "typo|$typo|$typo x|1|prompt|$meant"
  done <typos
  while read -r name; do
    man -w -- "$name" >/dev/null 2>&1 && continue
    echo "no page|$name|$name x|1|prompt|"
  done <no_page_candidates
} >cases

run_case() {
  IFS='|' read -r where what line cursor context want page what_is <<<"$1"
  screen=$(ask "$line" "$cursor" "$context")
  title=$(head -1 <<<"$screen" | sed -E 's/^NEBHELP //; s/ +[0-9]+\/[0-9]+ [^ ]+$//')
  case $where in
  option)
    # "grep -v, --invert-match: an option of grep(1)": the option among its
    # forms; of "two options of" (both paragraphs), the one shown first.
    forms=${title%%: *}
    forms=${forms#* }
    if [ "$title" = "Not found" ]; then verdict=missed
    elif [[ $title == *": an option of "* ]] && grep -qxF -- "$want" <<<"${forms//, /$'\n'}"; then verdict=right
    elif [[ $title == *": two options of "* && ${forms%%, *} == "$want" ]]; then verdict=right
    else verdict=wrong; fi
    printf '%s\t%s\t%s\t%s\n' "$where" "$what" "$verdict" "$title" ;;
  typo)
    if [ "$title" != "Not found" ]; then verdict=wrong
    elif head -20 <<<"$screen" | grep -E '^  [123] ' | grep -qiE "^  [123] $want\$"; then verdict=right
    else verdict=missed; fi
    printf '%s\t%s\t%s\t%s\n' "$where" "$what" "$verdict" "$title" ;;
  "no page")
    if [ "$title" = "Not found" ] && grep -q '^Topic: ' <<<"$screen"; then verdict=right
    else verdict=wrong; fi
    printf '%s\t%s\t%s\t%s\n' "$where" "$what" "$verdict" "$title" ;;
  *) judge_title "$where" "$what" "$want" "$page" "$what_is" "$screen" ;;
  esac
}
export -f run_case
tr '\n' '\0' <cases | xargs -0 -P 6 -I{} bash -c 'run_case "$1"' _ {} >verdicts

grep -v $'\tright\t' verdicts | sed 's/^/  not right: /' || true
table=$(awk -F '\t' '{ tried[$1]++; if ($3 == "right") right[$1]++ }
  END {
    split("command|argument|function|option|subcommand|typo|no page", order, "|")
    printf "%-12s %6s %6s %7s\n", "context", "tried", "right", "share"
    for (i = 1; i in order; i++) { k = order[i]; if (!(k in tried)) continue
      printf "%-12s %6d %6d %6.1f%%\n", k, tried[k], right[k], 100 * right[k] / tried[k] }
  }' verdicts)
echo "$table"

# share WHERE: the right ones in percent, rounded down; 100 where none was tried.
share() { awk -F '\t' -v w="$1" '$1 == w { t++; if ($3 == "right") r++ } END { print t ? int(100 * r / t) : 100 }' verdicts; }
# A context with no word installed here is not tested.
for where in command function option subcommand typo "no page"; do
  grep -q "^$where"$'\t' verdicts || e2e_skip "$where: none of its words is installed"
done
check "commands at the prompt: at least 95% right" test "$(share command)" -ge 95
check "the cursor on an argument: at least 95% right" test "$(share argument)" -ge 95
check "C functions in code: at least 95% right" test "$(share function)" -ge 95
check "options: at least 95% right" test "$(share option)" -ge 95
check "subcommands: all right" test "$(share subcommand)" -ge 100
check "typos: the name meant among the first three hints, at least 90%" test "$(share typo)" -ge 90
check "commands with no page: all Not found, with hints" test "$(share 'no page')" -ge 100
e2e_done
