#!/usr/bin/env bash
# nebhelp over a search path in a tmux pane: `nebhelp WORD` from the user's
# sets, the next match on Tab, a hint's digit on a miss, and `-k`.
source "$(dirname "$0")/lib.sh"
nebhelp=$build_dir/nebhelp
user=$work/.local/share/nebhelp
mkdir -p "$user/commands" "$user/programming" "$work/project"
(cd "$user/commands" && e2e_help_set <<'HELP'
#printf - format and print data
Prints its arguments as the format says.
#grep - print lines that match patterns
GREP(1)                  User Commands                  GREP(1)
Searches for patterns in each file.
#w - show who is logged on
Lists the users.
HELP
)
(cd "$user/programming" && e2e_help_set <<'HELP'
#printf - formatted output conversion
Writes its arguments under the control of a format.
#strcpy - copy a string
Copies the string at s to d.
HELP
)
cd "$work/project"
e2e_start 80x25
e2e_run "cd project; clear"

e2e_run "clear; $nebhelp strcpy; echo status=\$?"
e2e_wait_for 'Copies the string'
# The mark is drawn once the entry is on the screen, so it may come after it.
title_row_is() { e2e_capture | head -1 | grep -q -- "$1"; }
check "a word given: its entry from the user's set, in the viewer, Tab's mark beside it" \
  e2e_until title_row_is '^NEBHELP strcpy - copy a string  *1/1 programming$'
check "on the alternate screen" test "$(tm display-message -p -t main '#{alternate_on}')" = 1
e2e_type Enter
e2e_type q
e2e_wait_for 'status=113'

# At the prompt, commands come first; Tab goes on to the programming set and
# back round.
e2e_run "clear; $nebhelp --context prompt --next-key 9 printf; echo status=\$?"
e2e_wait_for '1/2 commands'
check "the first match, and which of how many" \
  grep -q '^NEBHELP printf - format and print data  *1/2 commands$' <<<"$(e2e_capture)"
e2e_type Tab
e2e_wait_for '2/2 programming'
# The mark on the title row comes before the entry's rows below it.
check "Tab: the next match, in the next set" e2e_wait_for 'under the control of a format'
e2e_type Tab
e2e_wait_for '1/2 commands'
e2e_type Escape
e2e_wait_for 'status=27'
check "the status is the key that ended it" grep -q '^status=27$' <<<"$(e2e_capture)"

e2e_run "clear; $nebhelp --hints strcyp; echo status=\$?"
e2e_wait_for 'Press 1'
check "a miss: the topic, the sets searched and the nearest name" \
  test "$(e2e_capture | sed -n '3p;4p;7p')" = $'Topic: "strcyp"\nSearched: '"$user"$'/programming\n  1 strcpy'
e2e_type 1
e2e_wait_for 'Copies the string'
e2e_type q
e2e_wait_for 'status=113'
# With -C the miss names the directory searched, not "." that it went to.
e2e_run "clear; $nebhelp --hints -C $user/programming strcyp; echo status=\$?"
e2e_wait_for 'Press 1'
check "a miss under -C: the directory named" \
  test "$(e2e_capture | sed -n '4p')" = "Searched: $user/programming"
e2e_type q
e2e_wait_for 'status=113'

check "-k: the entries that hold the words, a man page with its section" \
  test "$(env -u XDG_DATA_HOME -u NEBHELP_PATH "$nebhelp" -k print)" = \
  $'printf (programming) - formatted output conversion\nprintf (commands) - format and print data\ngrep (1) - print lines that match patterns'

# Words given match whole words, as the integrations match them: "w" is
# no part of "wgte", and the words after the first are no options.
e2e_run "clear; $nebhelp wgte; echo status=\$?"
e2e_wait_for 'Topic: "wgte"'
check "a word that no set holds whole: Not found, with hints" \
  test "$(e2e_capture | head -1)" = "NEBHELP Not found"
e2e_type Enter
e2e_wait_for 'status=13'
e2e_run "clear; $nebhelp grep -r --no-such; echo status=\$?"
e2e_wait_for 'Searches for patterns'
check "the words after the first are words" \
  grep -q '^NEBHELP grep - print lines that match patterns  *1/1 commands$' <<<"$(e2e_capture)"
e2e_type q
e2e_wait_for 'status=113'
e2e_done
