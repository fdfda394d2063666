#!/usr/bin/env bash
# The shell widgets in bash, zsh and fish on a tmux pane: a half-written line,
# the cursor on a name after UTF-8 text, Alt-h; the entry appears, a key ends
# it, and the line, the prompt and the cursor are as before, so a typed
# character lands where the cursor was. The key variable picks another key,
# and a shell that is not interactive gets nothing. The cursor stands where
# one column off, or bytes counted for characters, would find another name.
source "$(dirname "$0")/lib.sh"
e2e_need zsh zsh
e2e_need fish fish
cd "$work"
e2e_c_help_set
widgets=$source_dir/contrib/shell

# Waits up to 5 s for the pane to show exactly the screen given.
screen_is() { [ "$(e2e_capture)" = "$1" ]; }
wait_for_screen() { e2e_until screen_is "$1"; }

# try SHELL KEY-VARIABLE OTHER-KEY: the widget in the running shell, then
# with the key variable set to OTHER-KEY (tmux's name for it).
try() {
  local shell=$1 set_key=$2 other_key=$3 before
  e2e_wait_for '^> ?$'
  e2e_run "source $widgets/nebhelp.$shell"
  e2e_run "clear"
  e2e_wait_for '^> ?$'
  e2e_type -l 'echo é€ printf strcpy(d, s'
  for ((i = 0; i < 11; i++)); do e2e_type Left; done # onto the s of strcpy
  e2e_wait_for 'strcpy\(d, s$'
  before=$(e2e_capture)
  e2e_type M-h
  check "$shell: Alt-h shows the entry of the word at the cursor" e2e_wait_for 'Copies the string'
  check "$shell: the entry's first row" test "$(e2e_capture | head -1)" = "NEBHELP strcpy - copy a string"
  e2e_type q
  check "$shell: after a key, the line and the prompt as before" wait_for_screen "$before"
  e2e_type -l X
  check "$shell: a typed character lands at the old cursor position" \
    e2e_wait_for '^> echo é€ printf Xstrcpy\(d, s$'
  e2e_type C-u C-k
  e2e_run "$set_key; source $widgets/nebhelp.$shell"
  e2e_run "clear"
  e2e_wait_for '^> ?$'
  e2e_type -l 'é€ printf strcpy'
  e2e_type C-a C-f C-f C-f C-f C-f C-f C-f C-f C-f # onto the blank after printf
  e2e_type $other_key
  check "$shell: the key variable binds another key" e2e_wait_for 'formatted output'
  e2e_type q
  tm kill-session -t main
}

e2e_start_command "PS1='> ' bash --norc --noprofile -i"
try bash "NEBHELP_KEY='\\C-xh'" 'C-x h'
e2e_start_command "PS1='> ' zsh -f -i"
try zsh "NEBHELP_KEY='^Xh'" 'C-x h'
e2e_start_command "fish --no-config -i -C 'function fish_prompt; echo \"> \"; end; set -g fish_greeting'"
try fish "set NEBHELP_KEY \\cxh" 'C-x h'

# Sourced by a shell that is not interactive: nothing is defined or bound.
check "bash: not interactive, no widget" \
  bash --norc -c "source $widgets/nebhelp.bash && ! declare -F __nebhelp_line"
check "zsh: not interactive, no widget" \
  zsh -fc "source $widgets/nebhelp.zsh && (( ! \${+functions[nebhelp-line]} ))"
check "fish: not interactive, no widget" \
  fish --no-config -c "source $widgets/nebhelp.fish; not functions -q __nebhelp_line"
e2e_done
