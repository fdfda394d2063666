#!/usr/bin/env bash
# The plugin in Vim and Neovim on a tmux pane: the cursor on a name in a C
# file, K; the entry appears, a key ends it, and the file is shown again as
# it was, with no prompt to press Enter, and typing goes on at the cursor.
# Neovim shows it in a floating window of 80 by 25 over the middle of the
# editor. Nothing of the line reaches a shell as code, g:nebhelp_dir names
# the help set, and g:nebhelp_no_mappings leaves K alone.
source "$(dirname "$0")/lib.sh"
# The full Vim: the tiny one that may also be vim has no scripts.
e2e_need vim.basic vim
e2e_need nvim neovim
cd "$work"
e2e_c_help_set
mkdir "other set"
(cd "other set" && e2e_help_set <<'HELP'
#strcpy - the other help set
Named by g:nebhelp_dir.
HELP
)
cat >demo.c <<'EOF_C'
#include <string.h>
int main(void) {
  char d[64];
  strcpy(d, "'$(touch pwned)' `touch pwned` %s !x # \" |");
  return 0;
}
EOF_C
printf 'set nocompatible\nset runtimepath^=%s/contrib/vim\n' "$source_dir" >vimrc

# Waits up to 5 s for the pane's rows but the last (the message line, which
# Vim's redraw clears) to be those given, or for the cursor to be at X,Y.
rows_are() { [ "$(e2e_capture | head -n -1)" = "$1" ]; }
cursor_is() { [ "$(tm display-message -p -t main '#{cursor_x},#{cursor_y}')" = "$1" ]; }
wait_for_rows() { e2e_until rows_are "$1"; }
wait_for_cursor() { e2e_until cursor_is "$1"; }

# try EDITOR SIZE ENTRY-ROW-PATTERN ENTRY-TEXT [VIM-ARGUMENTS...]
try() {
  local editor=$1 size=$2 row=$3 text=$4 before
  shift 4
  tm new-session -d -s main -x "${size%x*}" -y "${size#*x}" -c "$work" \
    "env -i PATH=$build_dir:$PATH HOME=$work TERM=screen LANG=C.UTF-8 $editor -u vimrc -i NONE -n $* demo.c"
  tm set -g status off
  e2e_wait_for 'return 0;'
  e2e_type 4G ^ l # onto the t of strcpy
  wait_for_cursor 3,3
  before=$(e2e_capture | head -n -1)
  e2e_type K
  check "$editor: K shows the entry of the word at the cursor" e2e_wait_for "$text"
  check "$editor: the entry's first row" grep -qE "$row" <<<"$(e2e_capture)"
  e2e_type q
  check "$editor: after a key, the file as it was" wait_for_rows "$before"
  check "$editor: after a key, the cursor where it was" wait_for_cursor 3,3
  e2e_type i X Escape
  check "$editor: typing goes on at the cursor" e2e_wait_for '^  sXtrcpy\(d, '
  check "$editor: no line content ran in a shell" test ! -e pwned
  tm kill-session -t main
}

try vim.basic 80x25 '^NEBHELP strcpy - the other help set$' 'Named by g:nebhelp_dir' \
  --cmd "\"let g:nebhelp_dir = '$work/other set'\""
try nvim 100x30 '^.{10}NEBHELP strcpy - copy a string' 'Copies the string'

# K is mapped to :Nebhelp unless g:nebhelp_no_mappings; :Nebhelp is there either way.
for editor in "vim.basic -es" "nvim --headless"; do
  check "${editor%% *}: K mapped, :Nebhelp defined" $editor -u vimrc -i NONE \
    -c "if maparg('K', 'n') =~# 'Nebhelp' && exists(':Nebhelp') == 2 | qall! | else | cquit! | endif"
  check "${editor%% *}: g:nebhelp_no_mappings leaves K alone" $editor -u vimrc -i NONE \
    --cmd 'let g:nebhelp_no_mappings = 1' \
    -c "if maparg('K', 'n') == '' && exists(':Nebhelp') == 2 | qall! | else | cquit! | endif"
done
e2e_done
