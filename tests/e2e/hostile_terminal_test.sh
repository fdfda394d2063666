#!/usr/bin/env bash
# Hostile terminals and hosts: a resize at a prompt, the terminal closed under
# nebhelp, its output streams closed, a tmux that dies while answering, and a
# pane of 500 columns with wide and combining characters. Each ends cleanly,
# keeps the terminal mode and leaves the help files as they were.
source "$(dirname "$0")/lib.sh"
nebhelp=$build_dir/nebhelp
cd "$work"
{
  echo "#printf - formatted output"
  for i in $(seq 1 45); do echo "line $i of printf"; done
  echo "#strcpy - copy a string"
  echo "Copies the string at s to d."
} | e2e_help_set
cp NEBHELP.TXT text.kept
cp NEBHELP.IDX index.kept
files_kept() { cmp -s NEBHELP.TXT text.kept && cmp -s NEBHELP.IDX index.kept; }

e2e_start 80x25 pane

# Standard output and standard error closed: the help goes to the terminal.
e2e_run "clear; printf strcpy; $nebhelp >&- 2>&-; echo closed status=\$?"
e2e_wait_for 'Copies the string'
e2e_type Escape
e2e_wait_for 'closed status=27'
e2e_run "clear; setsid -w $nebhelp </dev/null >&- 2>&-; echo detached status=\$?"
e2e_wait_for 'detached status=255'

# tmux dies halfway through its answer: an unknown screen, at once.
mkdir dying
printf '#!/bin/sh\nprintf "%%%%0,80,25,6,"\nkill -9 $$\n' >dying/tmux
chmod +x dying/tmux
e2e_run "clear; printf printf; PATH=$work/dying:\$PATH $nebhelp </dev/null; echo dying status=\$?"
e2e_wait_for 'dying status=26'
check "tmux dying mid-answer: an unknown screen" grep -q '^NEBHELP Not found' <<<"$(e2e_capture)"

# The terminal closed under it: the pane goes, and nebhelp with it.
tm new-window -d -t main -n closing \
  "env -i PATH=$PATH TERM=screen TMUX=\"\$TMUX\" TMUX_PANE=\"\$TMUX_PANE\" sh -c 'cd $work && printf printf && echo \$\$ >pid && exec $nebhelp'"
# Closed once nebhelp has drawn its screen, not before it has started.
drawn() { tm capture-pane -p -t closing | grep -q '^NEBHELP '; }
e2e_until drawn || true
tm kill-window -t closing
gone() { ! kill -0 "$(cat pid)" 2>/dev/null; }
e2e_until gone || true
check "terminal closed under it: nebhelp ends" gone

# Resized at a prompt: the pager goes on and ends on its key.
e2e_run "clear; stty -g >before; printf printf; $nebhelp; echo resized status=\$?; stty -g >after"
e2e_wait_for '<More>'
tm resize-window -t main -x 50 -y 12
sleep 0.2
e2e_type Space
sleep 0.1
tm resize-window -t main -x 100 -y 30
e2e_type Space
e2e_type Enter
e2e_wait_for 'resized status=13'
check "resized at a prompt: terminal mode as before" cmp -s before after

# A pane of 500 columns: wide and combining characters keep the columns right.
tm resize-window -t main -x 500 -y 30
# Two wide ideographs, then e with a combining acute, in UTF-8.
e2e_run "clear; printf '\\xe6\\xbc\\xa2\\xe5\\xad\\x97 e\\xcc\\x81 call strcpy(d, s)\\r\\e[16C'; $nebhelp; echo wide status=\$?"
e2e_wait_for 'Copies the string'
check "500 columns: the word under the cursor" \
  test "$(e2e_capture | head -1)" = "NEBHELP strcpy - copy a string"
e2e_type Enter
e2e_wait_for 'wide status=13'

check "the help files are as they were" files_kept
e2e_done
