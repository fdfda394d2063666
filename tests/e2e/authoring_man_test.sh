#!/usr/bin/env bash
# nebhelp-man on real pages of this machine: entries and index agree, no
# body line can end its entry, page names are checked; without -C, pages go
# to the user's set of their section, which keeps the rest, and each word
# gives the page that man gives, an option the paragraph of its page.
source "$(dirname "$0")/lib.sh"
man_import=$build_dir/nebhelp-man
index=$build_dir/nebhelp-index
preview=$build_dir/nebhelp-preview
cd "$work"
if ! man -w 3 printf >/dev/null 2>&1 || ! man -w 2 write >/dev/null 2>&1; then
  e2e_skip "the man pages printf(3) and write(2) are not installed"
  e2e_done
fi

out=$("$man_import" -C "$work" printf 'strcpy(3)' 'write(2)' 2>err) && status=0 || status=$?
check "three pages: status 0" test "$status" = 0
check "three pages: all imported" grep -Eq '3 pages imported, [0-9]+ aliases? of them \(links\) folded in, 0 skipped' <<<"$out"
check "three pages: nothing on standard error" test ! -s err
check "three entries, the only lines that begin with #" test "$(grep -c '^#' NEBHELP.TXT)" = 3
# printf(3) names ten functions, more than the title beside the banner
# holds: the title keeps those that fit, and the index all ten.
check "the printf title, shortened" grep -qx '#printf, fprintf, dprintf, sprintf - formatted output conversion' NEBHELP.TXT
for name in printf fprintf dprintf sprintf snprintf vprintf vfprintf vdprintf vsprintf vsnprintf; do
  check "$name is in the index" grep -qx "$name" NEBHELP.IDX
done
check "no title over 71, no body line over 78" test "$(LC_ALL=C awk '(/^#/ && length > 72) || (!/^#/ && length > 78)' NEBHELP.TXT | wc -l)" = 0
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

# Whether nebhelp-preview on the set DIR shows, for TOPIC, the entry whose
# header matches the extended regex: that entry's last line stays on screen.
# With a fourth argument "i", the header's letters match in either case.
finds() {  # DIR TOPIC HEADER [i]
  local last shown
  last=$(LC_ALL=C awk -v re="$3" -v fold="${4:-}" '/^#/ { if (on) exit; on = (fold ? tolower($0) ~ tolower(re) : $0 ~ re) } on { last = $0 } END { print last }' "$1/NEBHELP.TXT")
  shown=$("$preview" -C "$1" --topic "$2" --output text)
  [ -n "$last" ] && grep -qxF -- "$last" <<<"$shown"
}

# Without -C, the user's own sets, made where nebhelp looks for them, and said where.
for data in "" "$work/data"; do
  user=${data:-$work/.local/share}/nebhelp
  out=$(cd / && XDG_DATA_HOME=$data "$man_import" printf 2>&1) && status=0 || status=$?
  check "no -C, XDG_DATA_HOME='$data': status 0" test "$status" = 0
  check "no -C, XDG_DATA_HOME='$data': printf(3) in the programming set" test -s "$user/programming/NEBHELP.IDX"
  check "no -C, XDG_DATA_HOME='$data': says where" grep -qF "wrote $user/programming/NEBHELP.TXT" <<<"$out"
done

# Pages added one run after another: each goes to the set of its section,
# which keeps what it had. Words whose page is not installed are skipped.
words=()
for word in git chmod kill awk vi sh pager editor grep tar select write passwd crontab signal time \
  wget jq gzip patch; do
  man -w -- "$word" >/dev/null 2>&1 && words+=("$word") || e2e_skip "$word has no page here"
done
for word in "${words[@]}"; do "$man_import" "$word" >/dev/null 2>&1; done
user=$work/.local/share/nebhelp
commands=$user/commands programming=$user/programming
check "pages added: printf(3) is still there" finds "$programming" printf '^#printf, '
for word in "${words[@]}"; do
  for set in commands:1,8,6 programming:3,2 conventions:5,7; do
    page=$(e2e_man_page "$word" "${set#*:}") || continue
    [[ $page != *\(3pm\) && $page != *\(3perl\) ]] || continue  # not the programming's
    # Its NAME line may spell it otherwise ("Wget").
    check "$word gives $page in the ${set%:*}" finds "$user/${set%:*}" "$word" "^#${page%(*}[ ,]" i
  done
done
check "git gives no Perl module in the programming" test -z "$(grep -l '^#Git' "$programming/NEBHELP.TXT")"
if [[ " ${words[*]} " == *" grep "* ]]; then
  # -r and -R each have their own entry.
  check "grep -r gives its option's paragraph" finds "$commands" "grep -rn x" '^#grep -r, --recursive:'
  check "grep -R has an entry of its own" grep -q '^#grep -R, --dereference-recursive:' "$commands/NEBHELP.TXT"
fi
if [[ " ${words[*]} " == *" tar "* ]]; then
  check "tar -xzf gives the paragraph of -x" finds "$commands" 'tar -xzf f' '^#tar -x,'
fi
# Options in the other shapes that pages write them in: the long form on
# the next line, a list's bullets, -#, -pNUM, and prose.
while IFS='|' read -r word topic header; do
  [[ " ${words[*]} " == *" $word "* ]] || continue
  check "'$topic' gives its option's paragraph" finds "$commands" "$topic" "$header"
done <<'CASES'
wget|wget --output-document=out.html http://x|^#wget -O, --output-document:
wget|wget -q http://x|^#wget -q, --quiet:
wget|wget -c http://x|^#wget -c, --continue:
jq|jq --raw-output .a|^#jq --raw-output, -r:
jq|jq --slurp .|^#jq --slurp, -s:
gzip|gzip -9 file|^#gzip -#, --fast, --best:
patch|patch -p1 <x.diff|^#patch -p, --strip:
crontab|crontab -e|^#crontab -e:
CASES
if [[ " ${words[*]} " == *" wget "* ]]; then
  check "wget -O has its name, beside wget -o" grep -qx 'Wget -O' "$commands/NEBHELP.IDX"
fi
if man -w 2 select_tut >/dev/null 2>&1; then
  "$man_import" -C select --section 2 select select_tut >/dev/null
  check "select gives select(2), not select_tut(2)" finds select select '^#select, pselect, '
  check "select_tut gives its own page" finds select select_tut '^#select, pselect - '
fi
e2e_done
