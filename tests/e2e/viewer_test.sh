#!/usr/bin/env bash
# The viewer in real tmux popups, through the bindings of contrib/nebhelp.tmux
# pressed by a user: popups of 25 and 50 rows over the pane and one in a
# 60-column window. A long page is paged down and back, searched, wraps at
# the popup's edge, follows a reference and comes back; Tab reaches the next
# entry of the name from any page; q and Escape close the popup.
source "$(dirname "$0")/lib.sh"
cd "$work"
{
  echo "#bigpage - a long page"
  echo "BIGPAGE(1)            User Commands            BIGPAGE(1)"
  echo
  for ((i = 1; i <= 300; i++)); do
    case $i in
      295) printf 'line %03d wraps %s end\n' "$i" "$(printf 'x%.0s' {1..90})" ;;
      150 | 250) printf 'line %03d has a needle\n' "$i" ;;
      *) printf 'line %03d\n' "$i" ;;
    esac
  done
  echo "SEE ALSO"
  echo "       printf(1), nosuch(9)"
  echo "#printf - formatted output conversion"
  echo "PRINTF(3)         Library Functions Manual         PRINTF(3)"
  for ((i = 1; i <= 60; i++)); do echo "printf(3) text $i"; done
  echo "#printf - format and print data"
  echo "PRINTF(1)            User Commands            PRINTF(1)"
  echo "printf(1) text"
} | e2e_help_set

# The popup's rows from the first on, as the client shows them.
row() { e2e_capture | sed -n "${1}p"; }
row_is() { [ "$(row "$1")" = "$2" ]; }

# Shows WORD at the top of the pane with the cursor on it and opens the popup.
open_on() {
  local word=$1
  ti send-keys -t inner Enter # ends the read of an earlier word
  ti send-keys -t inner -l "clear; printf '$word\\e[1;2H'; read -rs"
  ti send-keys -t inner Enter
  e2e_wait_for "^$word\$"
  e2e_type F1
  e2e_wait_for "^NEBHELP $2"
}

for size in 80x25 80x50 60x25; do
  rows=${size#*x} columns=${size%x*} page=$((${size#*x} - 2))
  e2e_inner "$size" source-file "$source_dir/contrib/nebhelp.tmux"
  ti set -g @nebhelp-dir "$work"
  open_on bigpage 'bigpage - a long page'
  check "$size: the page's name on the status row, at the popup's last row" \
    grep -q '^ bigpage(1)  q quit' <<<"$(row "$rows")"
  check "$size: the window's rows on the status row" grep -qE " 1-$page/[0-9]+$" <<<"$(row "$rows")"
  check "$size: the popup fills the pane" test "$(row 2)" = "BIGPAGE(1)            User Commands            BIGPAGE(1)"
  # One page down looks the same as three down and two back, so the wait
  # for the end takes the third page first.
  e2e_type Space Space Space
  e2e_until row_is 2 "$(printf 'line %03d' $((3 * page - 1)))" || true
  e2e_type b b
  first=$(printf 'line %03d' $((page - 1)))
  check "$size: three pages down and two back" e2e_wait_for "^$first\$"
  check "$size: ... in row 2" test "$(row 2)" = "$first"
  e2e_type G
  check "$size: G shows the end" e2e_wait_for '^       printf\(1\), nosuch\(9\)$'
  check "$size: a long line wraps at the edge with a mark" \
    grep -qE '^line 295 wraps x+→$' <<<"$(e2e_capture)"
  check "$size: ... and goes on in the next row" grep -qE '^x+ end$' <<<"$(e2e_capture)"
  e2e_type g
  e2e_wait_for '^BIGPAGE'
  e2e_type / n e e d l e Enter
  check "$size: a search moves to the first hit" e2e_wait_for '^line 150 has a needle$'
  check "$size: ... at the top" test "$(row 2)" = "line 150 has a needle"
  e2e_type n
  check "$size: n goes on to the next" e2e_wait_for '^line 250 has a needle$'
  check "$size: ... at the top" test "$(row 2)" = "line 250 has a needle"
  e2e_type G ]
  e2e_type Enter
  check "$size: a reference followed" e2e_wait_for '^NEBHELP printf - format and print data'
  e2e_type BSpace
  check "$size: Backspace comes back" e2e_wait_for '^NEBHELP bigpage - a long page'
  check "$size: ... where the reference was" grep -q ' END$' <<<"$(row "$rows")"
  e2e_type [ Enter
  check "$size: a reference no set holds is said so" e2e_wait_for '^ No entry for nosuch\(9\)'
  e2e_type q
  check "$size: q closes the popup" e2e_until e2e_no_popup

  open_on printf 'printf - formatted output conversion'
  # The mark is drawn once the entry is on the screen, so it may come after it.
  row1_marked() { row 1 | grep -qE ' 1/2 \.$'; }
  check "$size: the first of two entries" e2e_until row1_marked
  e2e_type Space Tab
  check "$size: Tab on a later page shows the next entry" \
    e2e_wait_for '^NEBHELP printf - format and print data +2/2 \.$'
  check "$size: ... from its start" test "$(row 2)" = "PRINTF(1)            User Commands            PRINTF(1)"
  e2e_type BTab
  check "$size: Shift-Tab goes back" e2e_wait_for '^NEBHELP printf - formatted output conversion +1/2 \.$'
  e2e_type Escape
  check "$size: Escape closes it, after tmux's escape-time" e2e_until e2e_no_popup
done
e2e_done
