#!/usr/bin/env bash
# nebhelp-man makes entries that nebhelp shows as they are: no title past
# the 71 columns beside the banner, no line over 78, a boxed table that fills
# the line drawn whole within it, a NAME line too long for a title shortened
# with every name still indexed, and an empty page named as one; -C makes the
# folder it is to write in.
source "$(dirname "$0")/lib.sh"
man_import=$build_dir/nebhelp-man
export MANPATH=$source_dir/tests/fixtures/man
cd "$work"

out=$("$man_import" -C . -v boxed empty 2>err) && status=0 || status=$?
check "status 0" test "$status" = 0
check "the empty page is skipped as empty" test "$(cat err)" = \
  "nebhelp-man: $MANPATH/man3/empty.3: skipped: groff rendered no text from it: the page is empty"
check "no title over 71, no body line over 78" \
  test "$(LC_ALL=C awk '(/^#/ && length > 72) || (!/^#/ && length > 78)' NEBHELP.TXT | wc -l)" = 0
# In code page 437 the box's corners are 0xDA, 0xBF, 0xC0 and 0xD9.
check "the table's top border is whole" test "$(LC_ALL=C grep -c $'^ *\xDA.*\xBF$' NEBHELP.TXT)" = 1
check "the table's bottom border is whole" test "$(LC_ALL=C grep -c $'^ *\xC0.*\xD9$' NEBHELP.TXT)" = 1
check "no line holds only pieces of a border" \
  test "$(LC_ALL=C grep -c $'^[ \xB3-\xDA]\\{1,3\\}$' NEBHELP.TXT || true)" = 0
check "one title, shortened" grep -qx '#boxed, boxed_first_long_name - a page with a table that fills the line' NEBHELP.TXT
for name in boxed boxed_first_long_name boxed_second_long_name boxed_third_long_name; do
  check "$name is in the index" grep -qx "$name" NEBHELP.IDX
done
check "--check passes" "$build_dir/nebhelp-index" --check

"$man_import" -C new/help tiny >/dev/null 2>&1 && status=0 || status=$?
check "-C makes a missing folder" test "$status" = 0 -a -s new/help/NEBHELP.IDX

# A write that fails, here at a file size limit as on a full disk: the
# message names the file in its folder and that the old pair stays, and no
# page is said to be imported.
mkdir full && printf '#old - the old set\n' >full/NEBHELP.TXT
out=$( (trap '' XFSZ && ulimit -f 1 && exec "$man_import" -C full boxed tiny) 2>err) && status=0 || status=$?
check "a failed write: status 2" test "$status" = 2
check "a failed write: the file named in its folder" grep -qx \
  "nebhelp-man: full/NEBHELP.TXT: cannot write: File too large; NEBHELP.TXT and NEBHELP.IDX are left as they were" err
check "a failed write: the old pair stays" test "$(cat full/NEBHELP.TXT)" = "#old - the old set"
check "a failed write: no page said imported" test "$out" = "nebhelp-man: 2 pages rendered, none written"

# A data directory that cannot be made: that said, and no page said missing.
touch not-a-folder
out=$(XDG_DATA_HOME=$work/not-a-folder/data "$man_import" tiny 2>&1) && status=0 || status=$?
check "no data directory: status 2" test "$status" = 2
check "no data directory: the folder of the page's set named" \
  test "$(grep -c "not-a-folder/data/nebhelp/.*: cannot be made: Not a directory" <<<"$out")" = 1 \
  -a -n "$(grep "not-a-folder/data/nebhelp/programming: cannot be made" <<<"$out")"
check "no data directory: no page said missing" test -z "$(grep 'no such page' <<<"$out")"
# Pages added to the user's sets: where one named is not there, that page is
# named and no set is written, not even those of the pages found.
err=$(XDG_DATA_HOME=$work/data "$man_import" tiny nosuch 2>&1 >/dev/null) && status=0 || status=$?
check "a page missing: status 2 and the page named" test "$status:$err" = \
  "2:nebhelp-man: nosuch: no such page in section 1,8,6,3,2,3type,3posix,3p,5,7"
check "a page missing: nothing written" test ! -e data
XDG_DATA_HOME=$work/data "$man_import" tiny >/dev/null 2>&1 && status=0 || status=$?
check "the page alone: added to its set" test "$status" = 0 -a -s data/nebhelp/programming/NEBHELP.IDX \
  -a ! -e data/nebhelp/commands
err=$("$man_import" -C NEBHELP.TXT/help tiny 2>&1 >/dev/null) && status=0 || status=$?
check "-C under a file: status 2 and why" test "$status:$err" = \
  "2:nebhelp-man: NEBHELP.TXT/help: cannot be made: Not a directory"
e2e_done
