#!/usr/bin/env bash
# The tmux bindings hand the key to a program that uses it itself (htop, mc,
# nano: @nebhelp-pass-to), and open the help over any other; copy mode still
# opens it; an empty @nebhelp-pass-to opens it everywhere. A program of that
# name here is cat under it, which shows the key's bytes when it gets them.
source "$(dirname "$0")/lib.sh"
cd "$work"
e2e_c_help_set
mkdir bin
ln -s "$(command -v cat)" bin/htop
ln -s "$(command -v cat)" bin/less-like

e2e_inner 80x25 source-file "$source_dir/contrib/nebhelp.tmux"
ti set -g @nebhelp-dir "$work"

# Runs PROGRAM (cat under a name) in the pane, the word strcpy above it.
run_in_pane() {
  ti send-keys -t inner C-c
  ti send-keys -t inner -l "clear; echo strcpy; PATH=$work/bin:\$PATH $1"
  ti send-keys -t inner Enter
  e2e_until eval "ti display-message -p -t inner '#{pane_current_command}' | grep -qx '$1'"
}

run_in_pane htop
e2e_type F1
check "htop: the key reaches the program" e2e_wait_for '^\^\[OP$'
check "htop: no popup" e2e_no_popup
e2e_type C-b [
e2e_wait_for "\\[[0-9]+/[0-9]+\\]"
e2e_type Up
e2e_until eval "ti display-message -p -t inner '#{copy_cursor_y}' | grep -qx 0"
e2e_type F1
check "htop, copy mode: the help on the copy-mode cursor's word" e2e_wait_for '^NEBHELP strcpy - copy a string'
e2e_type q
e2e_until e2e_no_popup
e2e_type q # leaves copy mode

run_in_pane less-like
e2e_type F1
check "a program not in the list: the help" e2e_wait_for '^NEBHELP '
e2e_type q
check "... which closes" e2e_until e2e_no_popup

ti set -g @nebhelp-pass-to ''
run_in_pane htop
e2e_type F1
check "an empty @nebhelp-pass-to: the help over htop too" e2e_wait_for '^NEBHELP '
e2e_type q
e2e_until e2e_no_popup

ti set -g @nebhelp-pass-to '^(less-like)$'
run_in_pane less-like
e2e_type F1
check "a list of the user's: the key reaches that program" e2e_wait_for '^\^\[OP$'
check "... with no popup" e2e_no_popup
e2e_done
