#!/usr/bin/env bash
# Things that are not files where the tools read files (a FIFO, a directory, a
# link to /dev/zero, a 2 GiB sparse file), control bytes in names and values
# from outside, and the vcsa output kept off a terminal.
source "$(dirname "$0")/lib.sh"
index=$build_dir/nebhelp-index
preview=$build_dir/nebhelp-preview
man_import=$build_dir/nebhelp-man
cd "$work"

# Makes the odd thing of a kind at a path.
make_odd() {
  case $1 in
  fifo) mkfifo "$2" ;;
  directory) mkdir "$2" ;;
  dev_zero) ln -s /dev/zero "$2" ;;
  sparse_2g) truncate -s 2G "$2" ;;
  esac
}
declare -A why=([fifo]="is not a regular file" [directory]="is not a regular file"
  [dev_zero]="is not a regular file" [sparse_2g]="is too large (2147483648 bytes, ")

# tool | the file made odd | the command, run in a help set where it is odd
uses=(
  "build|NEBHELP.TXT|$index"
  "check text|NEBHELP.TXT|$index --check"
  "check index|NEBHELP.IDX|$index --check"
  "preview screen|odd|$preview --screen odd"
  "preview text|odd|$preview --text odd"
)
for use in "${uses[@]}"; do
  IFS='|' read -r tool file command <<<"$use"
  for kind in fifo directory dev_zero sparse_2g; do
    dir="$work/$tool-$kind"
    mkdir "$dir" && cd "$dir"
    printf '#alpha - a\nbody\n' >NEBHELP.TXT
    printf 'alpha\n0\n' >NEBHELP.IDX
    rm "$file" 2>/dev/null || true
    make_odd "$kind" "$file"
    # shellcheck disable=SC2086
    err=$(timeout 5 $command 2>&1 >/dev/null) && status=0 || status=$?
    check "$tool, $kind: status 2 at once" test "$status" = 2
    check "$tool, $kind: the file and why" \
      test "${err#*: "$file": "${why[$kind]}"}" != "$err" -a "$(wc -l <<<"$err")" = 1
    cd "$work"
  done
done
mkdir check-dir && cd check-dir && printf '#a\n' >NEBHELP.TXT && mkdir NEBHELP.IDX
err=$("$index" --check 2>&1) || true
check "--check, the index a directory: no 'Success'" test "$err" = "nebhelp-index: NEBHELP.IDX: is not a regular file"
cd "$work"

# A man folder with a page, a FIFO, a link to /dev/zero and a FIFO whose name
# would set the terminal's title.
if man -w 3 printf >/dev/null 2>&1; then
  mkdir -p man/man3 imported
  cp "$(man -w 3 printf)" man/man3/
  mkfifo man/man3/fifo.3 $'man/man3/nn\e]0;OWNED\a.3'
  ln -s /dev/zero man/man3/zero.3
  out=$(cd imported && MANPATH=$work/man timeout 20 "$man_import" -C . -v --section 3 2>"$work/err") &&
    status=0 || status=$?
  err=$(cat "$work/err")
  check "man: the page imported, the odd ones skipped" test "$status" = 0 -a \
    -n "$(grep '1 page imported, 0 aliases of them (links) folded in, 3 skipped' <<<"$out")"
  check "man: the FIFO named and why" grep -qx "nebhelp-man: $work/man/man3/fifo.3: skipped: is not a regular file" <<<"$err"
  check "man: the link to /dev/zero named and why" grep -qx "nebhelp-man: $work/man/man3/zero.3: skipped: is not a regular file" <<<"$err"
  check "man: control bytes of a name shown as \\x1B" grep -qF 'nn\x1B]0;OWNED\x07.3: skipped' <<<"$err"
  check "man: no control byte reaches standard error" test -z "$(tr -d '\n' <<<"$err" | tr -d '[:print:]')"
fi

# Names and values from the command line echo with their control bytes shown.
bad=(
  "$preview|-C|/dev/null/no"$'\e'"[5m|/dev/null/no\\x1B[5m"
  "$index|-C|/dev/null/no"$'\e'"[5m|/dev/null/no\\x1B[5m"
  "$man_import|-C|/dev/null/no"$'\e'"[5m|/dev/null/no\\x1B[5m"
  "$preview|--keys|1,"$'\e'"[5m|'\\x1B[5m'"
  "$preview|--output|"$'\e'"[5m|\\x1B[5m"
  "$man_import|--section|"$'\e'"[5m|\\x1B[5m"
)
printf '#a\n' >code.txt
for b in "${bad[@]}"; do
  IFS='|' read -r program option value shown <<<"$b"
  extra=()
  [ "$option" != --cursor ] || extra=(--text code.txt)
  err=$("$program" "$option" "$value" "${extra[@]}" 2>&1 >/dev/null) && status=0 || status=$?
  check "${program##*/} $option: status 2, the value shown" test "$status" = 2 -a "${err#*"$shown"}" != "$err"
  check "${program##*/} $option: no control byte" test -z "$(tr -d '[:print:]' <<<"$err")"
done
err=$("$preview" --text code.txt --cursor $'1,\e[5m' 2>&1 >/dev/null) && status=0 || status=$?
check "--cursor: status 2, the value shown" test "$status" = 2 -a "$err" = "nebhelp-preview: --cursor: '1,\\x1B[5m' is not COL,ROW with whole numbers from 1 to 255"

for program in "$preview" "$index" "$man_import"; do
  check "${program##*/} --help: its own name, not its path" \
    grep -qx "Usage: ${program##*/} .*" <<<"$("$program" --help)"
done

# vcsa bytes are refused on a terminal, and given to a pipe.
e2e_start 200x25
e2e_run "$preview --topic x --keys 13 --output vcsa; echo status=\$?"
e2e_wait_for 'status='
check "--output vcsa to a terminal: refused with status 2" \
  e2e_wait_for '^nebhelp-preview: --output vcsa: standard output is a terminal; send it to a file or a pipe$'
check "--output vcsa to a terminal: status 2" e2e_wait_for '^status=2$'
check "--output vcsa to a pipe: the screen" test "$("$preview" --topic x --keys 13 --output vcsa | wc -c)" = 4004
e2e_done
