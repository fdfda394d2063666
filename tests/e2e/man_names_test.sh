#!/usr/bin/env bash
# nebhelp-man on the fixture pages of sections 1 and 2: a command of several
# words on its NAME line is one name, a tool-sub page beside a tool page is
# also found as "tool sub", the order of --section picks the page of a name
# two sections share, a page whose NAME line holds only names of others is
# still found by its own, and the skips are summed up by cause, listed one a
# page under --verbose.
source "$(dirname "$0")/lib.sh"
man_import=$build_dir/nebhelp-man
preview=$build_dir/nebhelp-preview
export MANPATH=$source_dir/tests/fixtures/man
cd "$work"

# The title of the entry that a topic finds, as the help's first row shows it.
found() { "$preview" --topic "$1" --output text | head -1; }

out=$("$man_import" -C . --section 1 --section 2 2>err) && status=0 || status=$?
check "sections 1 then 2: status 0" test "$status" = 0
check "sections 1 then 2: the skips summed up by cause" test "$(sed -n 2p <<<"$out")" = \
  "nebhelp-man: skipped: 1 could not be rendered, 1 have all their names taken by other pages; see --verbose"
check "sections 1 then 2: no page named without --verbose" test ! -s err
check "names with blanks pass --check" "$build_dir/nebhelp-index" --check
while IFS='|' read -r topic title; do
  check "'$topic' finds '$title'" test "$(found "$topic")" = "NEBHELP $title"
done <<'CASES'
cloud app describe --format=x|cloud app describe - display an app
cloud vm describe|cloud vm describe, cloud vm show - display a machine
cloud vm show my-vm|cloud vm describe, cloud vm show - display a machine
cloud vm start|cloud - the cloud tool
cloud  app describe|cloud - the cloud tool
tool sub --all|tool-sub - a part of the tool
tool-sub --all|tool-sub - a part of the tool
tool --help|tool - the tool
kill -9 1234|kill - send a signal to a process
zap|tool, kill - names that other pages have
CASES
check "kill -9: the page of section 1" grep -q 'The command that sends signals' <<<"$("$preview" --topic 'kill -9' --output text)"

out=$("$man_import" -C . --section 2 --section 1 -v 2>err) && status=0 || status=$?
check "sections 2 then 1: status 0" test "$status" = 0
check "sections 2 then 1: kill finds the page of section 2" \
  grep -q 'The system call that sends signals' <<<"$("$preview" --topic 'kill -9' --output text)"
check "--verbose: no cue to --verbose" test "$(sed -n 2p <<<"$out")" = \
  "nebhelp-man: skipped: 1 could not be rendered, 1 have all their names taken by other pages"
check "--verbose: each page skipped on a line of its own" test "$(sort err)" = "$(sort <<LIST
nebhelp-man: $MANPATH/man1/broken.1: skipped: no NAME section
nebhelp-man: $MANPATH/man1/kill.1: skipped: its names go to other pages, such as kill(2)
LIST
)"
e2e_done
