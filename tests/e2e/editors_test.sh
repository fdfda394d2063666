#!/usr/bin/env bash
# The plugin in Vim and Neovim on a tmux pane: the cursor on a name in a C
# file, K; the entry appears, a key ends it, and the file is shown again as
# it was, with no prompt to press Enter, and typing goes on at the cursor.
# Neovim shows it in a black floating window of 80 by 25 with a border over
# the middle of the editor. :Nebhelp WORD shows WORD's entry. Nothing of the
# line reaches a shell as code, g:nebhelp_dir names the help set as the path
# it is, backticks and all. K is nebhelp's only in the filetypes listed: in
# a Python file it stays the editor's own until the user's Python set
# exists. Each language's buffers pass its context. :help nebhelp finds its page.
# A failing nebhelp's message stays; loaded late, the plugin maps K in the
# buffers open; the README's lines work in a new ~/.vimrc.
source "$(dirname "$0")/lib.sh"
# The full Vim: the tiny one that may also be vim has no scripts.
e2e_need vim.basic vim
e2e_need nvim neovim
cd "$work"
e2e_c_help_set
other='other `touch pwned` set'
mkdir "$other"
(cd "$other" && e2e_help_set <<'HELP'
#strcpy - the other help set
Named by g:nebhelp_dir.
#printf - formatted output, from the other help set
Writes its arguments.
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
cp demo.c demo.py
cp demo.c demo.sh
cp demo.c demo.cpp
# K in a Python file goes to 'keywordprg', here an Ex command that notes the
# word, and a nebhelp that runs notes that it ran.
cat >vimrc <<EOF_VIM
set nocompatible
set runtimepath^=$source_dir/contrib/vim
filetype plugin on
command! -nargs=1 KeywordNoted call writefile([<q-args>], 'keyword')
autocmd FileType python setlocal keywordprg=:KeywordNoted
EOF_VIM
# The help set in a directory named with a backtick command, from HOME.
printf 'let g:nebhelp_dir = %s\n' "'~/$other'" >other_set.vim
printf '#!/bin/sh\nprintf "%%s\\n" "$@" >nebhelp_ran\n' >noting_nebhelp
chmod +x noting_nebhelp

# Waits for the pane's rows but the last (the message line, which
# Vim's redraw clears) to be those given, or for the cursor to be at X,Y.
rows_are() { [ "$(e2e_capture | head -n -1)" = "$1" ]; }
cursor_is() { [ "$(tm display-message -p -t main '#{cursor_x},#{cursor_y}')" = "$1" ]; }
wait_for_rows() { e2e_until rows_are "$1"; }
wait_for_cursor() { e2e_until cursor_is "$1"; }
none_in() { ! grep -qE "$2" <<<"$1"; }

# try EDITOR SIZE ENTRY-ROW-PATTERN ENTRY-TEXT [VIM-ARGUMENTS...]
try() {
  local editor=$1 size=$2 row=$3 text=$4 before
  shift 4
  e2e_start_command "$editor -u vimrc -i NONE -n $* demo.c" "$size"
  e2e_wait_for 'return 0;'
  e2e_type 4G ^ l # onto the t of strcpy
  wait_for_cursor 3,3
  before=$(e2e_capture | head -n -1)
  e2e_type K
  check "$editor: K shows the entry of the word at the cursor" e2e_wait_for "$text"
  # The row's mark is drawn once the entry is on the screen, so it may come after it.
  check "$editor: the entry's first row" e2e_wait_for "$row"
  check "$editor: in the viewer, its keys on the status row" grep -qE ' [^ ]+  q quit( |$)' <<<"$(e2e_capture)"
  if [ "$editor" = nvim ]; then
    check "nvim: the float has a border" \
      grep -qF "int main(┌$(printf '─%.0s' {1..80})┐" <<<"$(e2e_capture)"
    banner=$(e2e_capture -e | grep -F NEBHELP)
    check "nvim: the float is black" grep -qF $'\e[40m' <<<"$banner"
    check "nvim: no other background in the float" none_in "$banner" $'\e\\[(4[1-7]|10[0-7])m'
  fi
  e2e_type q
  check "$editor: after a key, the file as it was" wait_for_rows "$before"
  check "$editor: after a key, the cursor where it was" wait_for_cursor 3,3
  e2e_type i X Escape
  check "$editor: typing goes on at the cursor" e2e_wait_for '^  sXtrcpy\(d, '
  check "$editor: no line content ran in a shell" test ! -e pwned
  e2e_type u
  e2e_type -l ':Nebhelp printf'
  e2e_type Enter
  check "$editor: :Nebhelp WORD shows the entry of WORD" e2e_wait_for 'Writes its arguments'
  e2e_type q
  check "$editor: after :Nebhelp WORD, the file as it was" wait_for_rows "$before"
  tm kill-session -t main
}

try vim.basic 80x25 '^NEBHELP strcpy - the other help set +1/1 other `touch pwned`$' 'Named by g:nebhelp_dir' \
  --cmd "'source other_set.vim'"
check "vim.basic: a backtick in g:nebhelp_dir ran nothing" test ! -e pwned
try nvim 100x30 '^.{10}NEBHELP strcpy - copy a string +1/1 \. │' 'Copies the string'

# A nebhelp that fails: its message stays on the screen, where the editor's
# redraw would wipe it or the float close over it.
for editor in vim.basic nvim; do
  e2e_start_command "$editor -u vimrc -i NONE -n --cmd \"let g:nebhelp_dir = '/nonexistent'\" demo.c" 100x30
  e2e_wait_for 'return 0;'
  e2e_type 4G ^ K
  check "$editor: a failing nebhelp's message is shown" \
    e2e_wait_for 'nebhelp: /nonexistent: cannot go there'
  tm kill-session -t main
done

# Loaded after the buffers were opened, as a plugin manager may load it, or
# :packadd: K is nebhelp's in them too, the current one and one in another
# window. No vimrc turns on filetypes first, as in Neovim.
printf 'set nocompatible\nfiletype plugin on\n' >vimrc_late

in_editor() { $editor -u vimrc -i NONE "$@" -c cquit!; }
for editor in "vim.basic -es" "nvim --headless"; do
  name=${editor%% *}
  check "$name: K mapped in C, :Nebhelp defined" in_editor demo.c \
    -c "if maparg('K', 'n') =~# 'Nebhelp' && exists(':Nebhelp') == 2 | qall! | endif"
  check "$name: another filetype gives K back" in_editor demo.c \
    -c "set filetype=python | if maparg('K', 'n') == '' | qall! | endif"
  rm -f keyword nebhelp_ran
  check "$name: K in Python is the editor's own" in_editor demo.py --cmd 'let g:nebhelp_command = "./noting_nebhelp"' \
    -c 'normal 4G^K' -c 'qall!'
  check "$name: K in Python: the keyword program had the word" test "$(cat keyword)" = strcpy
  check "$name: K in Python: no nebhelp" test ! -e nebhelp_ran
  check "$name: g:nebhelp_filetypes lists where K is nebhelp's" in_editor demo.py \
    --cmd "let g:nebhelp_filetypes = ['python']" -c "if maparg('K', 'n') =~# 'Nebhelp' | qall! | endif"
  check "$name: g:nebhelp_no_mappings leaves K alone" in_editor demo.c \
    --cmd 'let g:nebhelp_no_mappings = 1' \
    -c "if maparg('K', 'n') == '' && exists(':Nebhelp') == 2 | qall! | endif"
  check "$name: loaded late, K mapped in the buffers open" $editor -u vimrc_late -i NONE -o demo.c demo.cpp \
    -c "source $source_dir/contrib/vim/plugin/nebhelp.vim" -c "let here = maparg('K', 'n')" \
    -c 'wincmd w' -c "if here =~# 'Nebhelp' && maparg('K', 'n') =~# 'Nebhelp' | qall! | endif" -c cquit!
  check "$name: :help nebhelp opens the plugin's page" in_editor \
    -c "help nebhelp | if expand('%:t') ==# 'nebhelp.txt' | qall! | endif"
done

# What the plugin passes: the buffer's filetype, from which nebhelp takes the
# search order of code or of the prompt in a shell script (the unit table
# settle_context of tests/apps), or the context as set; Tab for the next
# match and hints on a miss.
# In a Python buffer K is nebhelp's once the user's Python set exists.
mkdir -p "$HOME/.local/share/nebhelp/python"
: >"$HOME/.local/share/nebhelp/python/NEBHELP.IDX"
for use in "demo.c||--in=c" "demo.cpp||--in=cpp" "demo.py||--in=python" "demo.sh||--in=sh" \
  "demo.c|let g:nebhelp_context = 'prompt'|--context=prompt"; do
  IFS='|' read -r file setting passed <<<"$use"
  rm -f nebhelp_ran
  vim.basic -u vimrc -i NONE -es --cmd 'let g:nebhelp_command = "./noting_nebhelp"' \
    --cmd "$setting" -c 'normal 4G^K' -c 'qall!' "$file"
  check "vim: K in $file, $setting: $passed" grep -qx -- "$passed" nebhelp_ran
  check "vim: K in $file, $setting: the integrations' run (Tab, hints)" grep -qx -- '--integrated' nebhelp_ran
done

# The README's lines for Vim, alone in a new ~/.vimrc (which keeps Vim from
# reading its defaults.vim): K is nebhelp's in a C file.
sed -n '/^  ```vim$/,/^  ```$/p' "$source_dir/README.md" | sed '1d;$d;s/^  //' |
  sed "s|/usr/share/nebhelp/contrib/vim|$source_dir/contrib/vim|" >readme_vimrc
check "vim: the README's lines in a fresh ~/.vimrc map K" vim.basic -u readme_vimrc -i NONE -es \
  -c "if maparg('K', 'n') =~# 'Nebhelp' | qall! | endif" -c cquit! demo.c

# The tags file that comes with the plugin is the one :helptags makes.
mkdir doc
cp "$source_dir/contrib/vim/doc/nebhelp.txt" doc/
vim.basic -u NONE -i NONE -es -c 'helptags doc' -c 'qall!'
check "vim: doc/tags is as :helptags makes it" cmp -s doc/tags "$source_dir/contrib/vim/doc/tags"
e2e_done
