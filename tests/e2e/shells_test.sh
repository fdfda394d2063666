#!/usr/bin/env bash
# The shell widgets in bash, zsh and fish on a tmux pane. At the prompt,
# Alt-h shows the entry of the command at the cursor: with its subcommand,
# on an option, past wrappers, from anywhere in the command; with
# NEBHELP_CONTEXT=code, of the word at the cursor, after UTF-8 text. A key
# ends it, and the line, the prompt and the cursor are as before, so a typed
# character lands where the cursor was. The key variable picks another key,
# vi mode chosen after the widget keeps the key in both of its modes, and a
# shell that is not interactive gets nothing. The cursor stands where one
# column off, or bytes counted for characters, would find another name.
source "$(dirname "$0")/lib.sh"
e2e_need zsh zsh
e2e_need fish fish
cd "$work"
widgets=$source_dir/contrib/shell

# The help set: one entry a line "NAME|TITLE", indexed in that order, so
# that "git commit" comes before the "git" that it begins.
e2e_named_help_set <<'NAMES'
git commit|git-commit - record changes
git|git - the stupid content tracker
tar -x|tar -x, --extract - extract files
tar -z|tar -z, --gzip - filter the archive through gzip
tar|tar - an archiving utility
ls|ls - list directory contents
make|make - maintain program groups
sudo|sudo - run a command as another user
printf|printf - formatted output
strcpy|strcpy - copy a string
NAMES

# Waits for the pane to show exactly the screen given.
screen_is() { [ "$(e2e_capture)" = "$1" ]; }
wait_for_screen() { e2e_until screen_is "$1"; }
cursor_x_is() { [ "$(tm display-message -p -t main '#{cursor_x}')" = "$1" ]; }

# Clears the line and the screen, for a fresh prompt "> " on row 1. Ctrl-C
# comes again until the last row is an empty prompt: one that comes while
# the widget is still giving the line back is not the shell's to take.
empty_prompt() { [ "$(e2e_capture | grep . | tail -1)" = ">" ]; }
fresh_prompt() {
  local i=0 end=$((SECONDS + e2e_patience))
  while ((SECONDS < end)); do
    ((i++ % 20)) || e2e_type C-c
    empty_prompt && break
    sleep 0.05
  done
  e2e_run clear
  wait_for_screen '>'
}

# Presses q to end the help and waits until nebhelp has gone: keys typed
# before it has given the terminal back are read in its raw mode.
no_nebhelp() { ! pgrep -x -P "$(tm display-message -p -t main '#{pane_pid}')" nebhelp >/dev/null; }
end_help() {
  e2e_type q
  e2e_until no_nebhelp
}

# ask SHELL LINE LEFTS NAME: Alt-h on LINE, typed at a fresh prompt, with
# the cursor LEFTS characters left of its end, shows NAME's entry.
ask() {
  local shell=$1 line=$2 lefts=$3 name=$4
  fresh_prompt
  e2e_type -l "$line"
  ((lefts == 0)) || e2e_type -N "$lefts" Left
  e2e_until cursor_x_is $((2 + ${#line} - lefts))
  e2e_type M-h
  check "$shell: '$line', $lefts left of the end: $name" e2e_wait_for "The entry of $name\."
  end_help
}

# try SHELL SET-CONTEXT UNSET-CONTEXT KEY-VARIABLE OTHER-KEY VI-MODE: the
# widget in the running shell; the KEY-VARIABLE command sets the key to
# OTHER-KEY (tmux's name for it), and VI-MODE chooses vi mode.
try() {
  local shell=$1 set_context=$2 unset_context=$3 set_key=$4 other_key=$5 vi_mode=$6 before
  e2e_wait_for '^> ?$'
  e2e_run "source $widgets/nebhelp.$shell"
  e2e_run "$set_context"
  e2e_run "clear"
  e2e_wait_for '^> ?$'
  e2e_type -l 'echo é€ printf strcpy(d, s'
  e2e_type -N 11 Left # onto the s of strcpy
  e2e_wait_for 'strcpy\(d, s$'
  before=$(e2e_capture)
  e2e_type M-h
  check "$shell: code: Alt-h shows the entry of the word at the cursor" e2e_wait_for 'The entry of strcpy'
  check "$shell: the entry's first row, with the mark of Tab's next match" \
    grep -qE '^NEBHELP strcpy - copy a string +1/1 \.$' <<<"$(e2e_capture | head -1)"
  e2e_type q
  check "$shell: after a key, the line and the prompt as before" wait_for_screen "$before"
  e2e_type -l X
  check "$shell: a typed character lands at the old cursor position" \
    e2e_wait_for '^> echo é€ printf Xstrcpy\(d, s$'
  fresh_prompt
  e2e_run "$unset_context"
  e2e_wait_for '^> ?$'

  ask "$shell" 'git commit -m x' 8 'git commit'
  ask "$shell" 'git commit -m x' 0 'git commit'
  ask "$shell" 'ls -la' 0 ls
  ask "$shell" 'tar -xzf $f' 6 'tar -x'
  ask "$shell" 'tar -xzf $f' 5 'tar -z'
  ask "$shell" 'sudo env A=1 make' 2 make
  ask "$shell" 'sudo env A=1 make' 15 sudo

  fresh_prompt
  e2e_run "$set_key; source $widgets/nebhelp.$shell"
  e2e_wait_for '^> ?$'
  fresh_prompt
  e2e_type -l 'printf %s x'
  e2e_type $other_key
  check "$shell: the key variable binds another key" e2e_wait_for 'The entry of printf'
  end_help

  # vi mode chosen after the widget: the key in insert mode, and in command
  # mode, which Escape enters with the cursor one to the left.
  fresh_prompt
  e2e_run "$vi_mode"
  e2e_wait_for '^> ?$'
  ask "$shell" 'make -j4' 0 make
  fresh_prompt
  e2e_type -l 'ls -la'
  e2e_until cursor_x_is 8
  e2e_type Escape
  e2e_until cursor_x_is 7
  e2e_type M-h
  check "$shell: vi command mode: Alt-h" e2e_wait_for 'The entry of ls\.'
  end_help
  tm kill-session -t main
}

e2e_start_command "PS1='> ' bash --norc --noprofile -i"
try bash NEBHELP_CONTEXT=code 'unset NEBHELP_CONTEXT' "NEBHELP_KEY='\\C-xh'" 'C-x h' 'set -o vi'
e2e_start_command "PS1='> ' zsh -f -i"
try zsh NEBHELP_CONTEXT=code 'unset NEBHELP_CONTEXT' "NEBHELP_KEY='^Xh'" 'C-x h' 'bindkey -v'
e2e_start_command "fish --no-config -i -C 'function fish_prompt; echo \"> \"; end; function fish_mode_prompt; end; set -g fish_greeting'"
# Without a configuration fish has no handler that applies fish_key_bindings.
try fish 'set NEBHELP_CONTEXT code' 'set -e NEBHELP_CONTEXT' "set NEBHELP_KEY \\cxh" 'C-x h' \
  'set -g fish_key_bindings fish_vi_key_bindings; fish_vi_key_bindings'

# Sourced by a shell that is not interactive: nothing is defined or bound.
check "bash: not interactive, no widget" \
  bash --norc -c "source $widgets/nebhelp.bash && ! declare -F __nebhelp_line"
check "zsh: not interactive, no widget" \
  zsh -fc "source $widgets/nebhelp.zsh && (( ! \${+functions[nebhelp-line]} ))"
check "fish: not interactive, no widget" \
  fish --no-config -c "source $widgets/nebhelp.fish; not functions -q __nebhelp_line"
e2e_done
