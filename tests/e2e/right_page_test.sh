#!/usr/bin/env bash
# The right page for the words that people press help on, at the shell
# prompt and in a C file, from this machine's man pages imported by plain
# nebhelp-man into a scratch HOME. nebhelp runs in a pane with the options
# that the shell widgets pass (--context prompt, the command line read as a
# shell's) and that the editor plugin passes (--context code), and what it
# shows must be the entry of the page that man gives for the page wanted:
# the import's record of each entry's page names that entry. Where the page
# wanted is not installed the next one listed is wanted; a word with none is
# skipped. "builtin" wants the entry of the shells' builtins set, where the
# import made one. Last it prints the figures: right, wrong, not found.
source "$(dirname "$0")/lib.sh"
command -v man >/dev/null || { e2e_skip "man is not installed" && e2e_done; }
# What it checks is the import's data, the same in every build; under the
# sanitizers the whole import would take minutes.
if grep -qx 'NEBHELP_SANITIZE:BOOL=ON' "$build_dir/CMakeCache.txt" 2>/dev/null; then
  e2e_skip "the sanitizers' build"
  e2e_done
fi
cd "$work"
sets=$HOME/.local/share/nebhelp

# WORD | at the prompt | in C: the pages wanted, in the order wanted.
cat >words <<'WORDS'
printf|builtin printf(1)|printf(3)
strcpy|strcpy(3)|strcpy(3)
mmap|mmap(2)|mmap(2)
git|git(1)|git(1)
tar|tar(1)|tar(1)
grep|grep(1)|grep(1)
ls|ls(1)|ls(1)
xargs|xargs(1)|xargs(1)
sed|sed(1)|sed(1)
awk|awk(1)|awk(1)
fork|fork(2)|fork(2)
open||open(2)
socket|socket(2)|socket(2)
select|builtin select(2)|select(2)
kill|builtin kill(1)|kill(2)
chmod|chmod(1)|chmod(2)
make|make(1)|make(1)
ssh|ssh(1)|ssh(1)
curl|curl(1)|curl(1)
python3|python3(1)|python3(1)
read|builtin read(2)|read(2)
write|write(1)|write(2)
stat|stat(1)|stat(2)
sleep|sleep(1)|sleep(3)
malloc|malloc(3)|malloc(3)
free|free(1)|free(3)
memcpy|memcpy(3)|memcpy(3)
strlen|strlen(3)|strlen(3)
fopen|fopen(3)|fopen(3)
errno|errno(3)|errno(3)
signal|signal(2)|signal(2)
exit|builtin exit(3)|exit(3)
wait|builtin wait(2)|wait(2)
pipe|pipe(2)|pipe(2)
dup2|dup2(2)|dup2(2)
getenv|getenv(3)|getenv(3)
qsort|qsort(3)|qsort(3)
mkdir|mkdir(1)|mkdir(2)
rm|rm(1)|rm(1)
cp|cp(1)|cp(1)
find|find(1)|find(1)
sort|sort(1)|sort(1)
uname|uname(1)|uname(2)
man|man(1)|man(1)
less|less(1)|less(1)
vi|vi(1)|vi(1)
sh|sh(1)|sh(1)
pager|pager(1)|pager(1)
editor|editor(1)|editor(1)
sudo|sudo(8)|sudo(8)
mount|mount(8)|mount(2)
ps|ps(1)|ps(1)
env|env(1)|env(1)
nice|nice(1)|nice(2)
bash|bash(1)|bash(1)
time|builtin time(1)|time(2)
echo|builtin echo(1)|echo(1)
test|builtin test(1)|test(1)
cat|cat(1)|cat(1)
cd|builtin|
WORDS

# Command lines at the prompt, the cursor at their end or on the text
# after '@' => the page, or "PAGE OPTION" for the entry of one of its options.
cat >lines <<'LINES'
git commit -m x => git-commit(1)
sudo mount /dev/sdb1 /mnt => mount(8)
find . -name '*.c' | xargs grep -l main => grep(1)
tar -@xzf $f => tar(1) -x
ls -la => ls(1) -l
LINES

time_import() {
  local start=$SECONDS
  "$build_dir/nebhelp-man" >import.out 2>&1
  echo "plain nebhelp-man: $((SECONDS - start)) s"
}
check "plain nebhelp-man imports this machine's pages" time_import
sed 's/^/  /' import.out

# The page that man gives for WORD(SECTION), as the record names pages:
# mawk(1) for awk(1); none when it is not installed.
page_of() {
  local section=${1##*(}
  e2e_man_page "${1%(*}" "${section%)}"
}

# The title and first line of text of entry K (from 1) of SET's help text,
# as the screen shows them.
entry_lines() {
  awk -v k="$2" '/^#/ { n++; if (n > k) exit; if (n == k) { print substr($0, 2); next } }
    n == k && /[^ ]/ { print; exit }' "$sets/$1/NEBHELP.TXT" | iconv -f CP437 -t UTF-8 | sed 's/ *$//'
}

# The number (from 1) of the entry of PAGE in SET's record, or of the entry
# of its option OPTION; none when the set has no such entry.
entry_number() {
  awk -F '\t' -v page="$2" -v name="${2%(*} $3" -v option="$3" '
    NR > 1 && $1 == page && (option == "" ? $2 !~ /x/ : $2 ~ /x/) {
      if (option == "") { print NR - 1; exit }
      for (i = 4; i <= NF; i++) if ($i == name) { print NR - 1; exit }
    }' "$sets/$1/nebhelp-man.pages"
}

# What the entry wanted looks like: "SET<TAB>title<TAB>first line"; none when
# no page of the list is installed. CANDIDATES: pages or "builtin".
wanted() {
  local word=$1 candidate page option kind k offset
  shift
  for candidate in "$@"; do
    option=""
    [[ $candidate != *' '* ]] || option=${candidate#* }
    if [ "$candidate" = builtin ]; then
      [ -f "$sets/builtins/bash/NEBHELP.IDX" ] || continue
      offset=$(awk -v w="$word" 'NR % 2 == 1 { name = $0; sub(/ +$/, "", name) }
        NR % 2 == 0 && name == w { print $1; exit }' "$sets/builtins/bash/NEBHELP.IDX")
      [ -n "$offset" ] || continue
      k=$(head -c "$((offset + 1))" "$sets/builtins/bash/NEBHELP.TXT" | grep -c '^#')
      printf 'builtins/bash\t%s\n' "$(entry_lines builtins/bash "$k" | paste -sd '\t')"
      return 0
    fi
    page=$(page_of "${candidate%% *}") || continue
    for kind in commands programming; do
      k=$(entry_number "$kind" "$page" "$option")
      if [ -n "$k" ]; then
        printf '%s\t%s\n' "$kind" "$(entry_lines "$kind" "$k" | paste -sd '\t')"
        return 0
      fi
    done
    printf 'none\t%s is not in the sets\n' "$page"
    return 0
  done
  return 1
}

# What nebhelp shows for LINE with the cursor on character CURSOR in
# CONTEXT: "SET<TAB>title<TAB>first line", the set from the mark of Tab's
# next match; "Not found" on a miss.
e2e_start 80x25
runs=0
shown() {
  local line=$1 cursor=$2 context=$3 rows title first set
  runs=$((runs + 1))
  e2e_run "clear; $build_dir/nebhelp --line=$(printf %q "$line") --cursor=$cursor --context=$context --next-key=9 --hints --whole-words; clear; echo run $runs"
  e2e_until e2e_settled || true
  rows=$(e2e_capture)
  e2e_type Escape
  e2e_wait_for "^run $runs\$" >/dev/null
  if ! grep -q '^NEBHELP ' <<<"$rows"; then
    echo "not found"
    return
  fi
  set=$(head -2 <<<"$rows" | grep -oE '[0-9]+/[0-9]+ [^ ]+$' | head -1 | cut -d' ' -f2)
  rows=$(sed -E 's| +[0-9]+/[0-9]+ [^ ]+$||' <<<"$rows")
  title=$(head -1 <<<"$rows" | sed 's/^NEBHELP //')
  first=$(tail -n +2 <<<"$rows" | grep -m1 '[^ ]')
  printf '%s\t%s\t%s\n' "$set" "$title" "$first"
}
# The help is on the screen with its mark, which comes once the entry is
# drawn, or the miss is.
e2e_settled() {
  local rows
  rows=$(e2e_capture | head -2)
  grep -q '^NEBHELP ' <<<"$rows" && grep -qE 'Not found|[0-9]+/[0-9]+ [^ ]+$' <<<"$rows"
}

declare -A right wrong missed skipped
# Counts and names a case of WHERE for which no page wanted is installed.
skip() {  # WHERE WHAT
  skipped[$1]=$((${skipped[$1]:-0} + 1))
  echo "skipped: $1: $2: no page wanted there is installed"
}
judge() {
  local where=$1 what=$2 want=$3 got=$4
  if [ "$got" = "$want" ]; then
    right[$where]=$((${right[$where]:-0} + 1))
    echo "ok: $where: $what"
  elif [ "$got" = "not found" ]; then
    missed[$where]=$((${missed[$where]:-0} + 1))
    echo "FAILED: $where: $what: Not found; wanted ${want//$'\t'/ | }" >&2
    failures=$((failures + 1))
  else
    wrong[$where]=$((${wrong[$where]:-0} + 1))
    echo "FAILED: $where: $what: shows ${got//$'\t'/ | }; wanted ${want//$'\t'/ | }" >&2
    failures=$((failures + 1))
  fi
}

# shellcheck disable=SC2086 # the lists of pages split at blanks
while IFS='|' read -r word prompt code; do
  if [ -n "$prompt" ] && want=$(wanted "$word" $prompt); then
    judge prompt "$word" "$want" "$(shown "$word" $((${#word} + 1)) prompt)"
  else
    skip prompt "$word"
  fi
  if want=$(wanted "$word" $code); then
    judge code "$word(" "$want" "$(shown "  $word(x);" 3 code)"
  else
    skip code "$word("
  fi
done <words

while read -r entry; do
  line=${entry% => *}
  page=${entry##* => }
  cursor=${line%%@*}
  cursor=$((${#cursor} + 1))
  line=${line/@/}
  if want=$(wanted "${page%%(*}" "$page"); then
    judge "prompt line" "$line" "$want" "$(shown "$line" "$cursor" prompt)"
  else
    skip "prompt line" "$line"
  fi
done <lines

for where in prompt code "prompt line"; do
  echo "$where: ${right[$where]:-0} right, ${wrong[$where]:-0} wrong, ${missed[$where]:-0} not found, ${skipped[$where]:-0} skipped"
done
e2e_done
