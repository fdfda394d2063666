#!/usr/bin/env bash
# nebhelp --line in a tmux pane: the row from the caller, the help on the
# alternate screen, and the caller's screen, cursor and terminal mode back
# exactly after a key or an ending signal; bad options say what is wrong in
# one line and start nothing.
source "$(dirname "$0")/lib.sh"
nebhelp=$build_dir/nebhelp
cd "$work"
e2e_c_help_set
e2e_start 80x25

# The caller's rows as the alternate screen saved them, and as they are now,
# up to the last row before the cursor's.
saved_rows() { tm capture-pane -p -e -a -t main | sed '/kept 2/q'; }
rows_now() { e2e_capture -e | sed '/kept 2/q'; }

e2e_run "clear; stty -g >before; printf 'kept 1\\nkept 2 \\e[44mblue\\e[0m\\n'; $nebhelp --line='é x = strcpy(d, s);' --cursor=8; s=\$?; stty -g >after; echo status=\$s"
e2e_wait_for 'Copies the string'
check "the word at the cursor: its entry" test "$(e2e_capture | head -1)" = "NEBHELP strcpy - copy a string"
check "drawn on the alternate screen" test "$(tm display-message -p -t main '#{alternate_on}')" = 1
saved=$(saved_rows)
check "the caller's rows are saved" grep -q 'kept 2' <<<"$saved"
e2e_type Enter
e2e_wait_for 'status=13'
check "Enter: status 13, on the row the cursor was on" test "$(e2e_capture | sed -n '/kept 2/{n;p;q}')" = status=13
check "the caller's screen is back, colours included" test "$(rows_now)" = "$saved"
check "terminal mode as before" cmp -s before after

# A given line's topic holds the longest names that an index holds, 36
# characters, where a screen's holds 30.
mkdir long && (cd long && e2e_help_set <<<'#gcloud_beta_compute_instances_list - list the machines')
e2e_run "clear; $nebhelp -C long --line='gcloud_beta_compute_instances_list --x' --cursor=3; echo status=\$?"
check "a name of 34 characters from --line" e2e_wait_for 'list the machines'
e2e_type Enter
e2e_wait_for 'status=13'

# Ended by a signal at the prompt: the caller's screen and mode come back all the same.
printf 'stty -g >before\nprintf "kept 1\\nkept 2\\n"\nsh -c '\''echo $$ >pid; exec "$@"'\'' sh "$@"\ns=$?\nstty -g >after\necho status=$s\n' >killed.sh
rm -f pid
e2e_run "clear; sh killed.sh $nebhelp --line=printf"
e2e_wait_for 'formatted output'
saved=$(saved_rows)
kill -s TERM "$(cat pid)"
e2e_wait_for 'status=143'
check "SIGTERM: the caller's screen is back" test "$(rows_now)" = "$saved"
check "SIGTERM: terminal mode as before" cmp -s before after

# Bad options: on standard error, one line that says what is wrong and one
# that says where the usage is; status 2, no screen and no key wait. Without
# a controlling terminal, options that are good end in 255.
bad() {
  local what=$1 message=$2 err status
  shift 2
  err=$(setsid -w "$nebhelp" "$@" </dev/null 2>&1 >out) && status=0 || status=$?
  check "$what: status 2" test "$status" = 2
  check "$what: one line that says so" test "$err" = "nebhelp: $message"$'\n'"Try 'nebhelp --help'."
  check "$what: nothing on standard output" test ! -s out
}
bad "--cursor without --line" "--cursor requires --line" --cursor=3
bad "cursor 0" "--cursor: '0' is not a column from 1 to 1000000" --line=x --cursor=0
bad "cursor not a number" "--cursor: '12a' is not a column from 1 to 1000000" --line=x --cursor=12a
bad "cursor past the limit" "--cursor: '1000001' is not a column from 1 to 1000000" --line=x --cursor=1000001
bad "--line without its text" "option '--line' needs a value (TEXT)" --line
bad "an unknown option" "unknown option '--bogus'" --bogus
bad "a mistyped option" "unknown option '--lien'; did you mean '--line'?" --lien x
bad "words and --line" "--line excludes WORD" --line=x more
bad "-k without words" "-k needs the WORDs to look for" -k
bad "a control byte in a value" "--cursor: '\\x1B[2J' is not a column from 1 to 1000000" --line=x $'--cursor=\e[2J'
err=$(setsid -w "$nebhelp" -C "$work/none" --line=x </dev/null 2>&1) && status=0 || status=$?
check "-C to no directory: one line, status 2" \
  test "$status:$err" = "2:nebhelp: $work/none: cannot go there (-C): No such file or directory"
setsid -w "$nebhelp" --line=x --cursor=0009 -C "$work" </dev/null 2>err >out && status=0 || status=$?
check "good options: on to the terminal, which is not there" test "$status" = 255
e2e_done
