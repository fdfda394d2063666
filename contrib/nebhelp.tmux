# nebhelp in tmux (3.3 or later): a key, F1 unless @nebhelp-key names another,
# shows help on the word under the cursor in a borderless popup, from the pane
# itself and from copy mode (emacs and vi keys), where the copy-mode cursor
# picks the word. The popup lies exactly over the pane; over a pane narrower
# than 80 columns or shorter than 25 rows it is 80 by 25, as much of that as
# the window holds, from the pane's top left corner, moved left or up only as
# far as the window needs. It closes when nebhelp ends. At a shell's prompt
# it reads the command line as the shell widgets' Alt-h does: the command at
# the cursor, with its subcommand or the option under the cursor.
#
# Load it from ~/.tmux.conf (or through a plugin manager, which runs the
# nebhelp.tmux at the top of the repository):
#   source-file /path/to/contrib/nebhelp.tmux
#
# nebhelp reads its help set in its current directory, or else in the user's
# or the installed one. The popup starts in the directory set in @nebhelp-dir,
# or else in the pane's own directory. @nebhelp-command is the shell command
# that starts nebhelp, with the bindings' options added at its end; without
# it, the popup runs the nebhelp on the PATH of the tmux server.
# @nebhelp-context, prompt, code or code:LANG (code:cpp), fixes the order of
# the user's help sets, which otherwise follows the pane's program. @nebhelp-key is read when this
# file is loaded, so set it first; the others may be set before or after:
#   set -g @nebhelp-key M-h
#   set -g @nebhelp-dir /usr/local/share/nebhelp
#   set -g @nebhelp-command /usr/local/bin/nebhelp
#   set -g @nebhelp-context code
#   set -g @nebhelp-pass-to '^(htop|mc|nano|vim)$'
#
# No text of the user's reaches a tmux command as a format or as tmux syntax:
# - "##" hands the popup's position and its directory to display-popup, which
#   expands them once, so a directory named "#(...)" stays a name;
# - values that must stand in a command are quoted by q: inside double quotes,
#   which tmux's parser takes back to the text as written; the leading blank
#   of the shell command keeps a leading "~" for the shell to expand;
# - the popup runs nebhelp, or sh with the shell command as one argument, by
#   its arguments;
# - the pane's view, which the popup gets with -e, is numbers and a pane id
#   only, and the capture's path characters that no parser reads as syntax.

# When the bindings are loaded, a shell (cheap here, and only here) finds the
# private place for the captures: a directory "nebhelp" of the user's own,
# mode 0700, in $XDG_RUNTIME_DIR or else in tmux's default socket directory
# (made as tmux makes it), each the user's alone. Every directory above it,
# links resolved, must belong to root or the user and be writable by no one
# else, so that no other user can ever remove the place and make it again:
# /run/user/UID qualifies, anything under /tmp or another directory open to
# all (sticky or not) does not. It is named by its resolved path, in
# characters that no shell or tmux reads as syntax. With none,
# @nebhelp-capture-dir stays unset and the popup asks tmux for the pane
# itself. It also sees whether nebhelp is on the server's PATH
# (@nebhelp-found). Its values reach tmux as arguments.
set -g @nebhelp-setup 'uid=$(id -u); mine() { set -- $(ls -ldn -- "$1") && [ "$3" = "$uid" ] && case $1 in d???------ | d???------.) true ;; *) false ;; esac; }; closed() { set -- $(ls -ldn -- "$1") && { [ "$3" = 0 ] || [ "$3" = "$uid" ]; } && case $1 in d????-??-? | d????-??-?.) true ;; *) false ;; esac; }; private() { p=$(cd -P -- "$1" 2>/dev/null && pwd -P) && mine "$p" || return 1; q=${p%/*}; while [ -n "$q" ]; do closed "$q" || return 1; q=${q%/*}; done; closed /; }; sockets=${TMUX_TMPDIR:-/tmp}/tmux-$uid; [ -e "$sockets" ] || mkdir -m 700 "$sockets" 2>/dev/null; dir=; for top in "$XDG_RUNTIME_DIR" "$sockets"; do case $top in [!/]* | "") continue ;; esac; private "$top" || continue; [ -e "$p/nebhelp" ] || mkdir -m 700 "$p/nebhelp" 2>/dev/null; private "$p/nebhelp" || continue; case $p in *[!A-Za-z0-9/._+@-]*) continue ;; esac; dir=$p; break; done; if [ -n "$dir" ]; then set -- set -g @nebhelp-capture-dir "$dir"; else set -- set -gu @nebhelp-capture-dir; fi; if command -v nebhelp >/dev/null 2>&1; then set -- "$@" ";" set -g @nebhelp-found 1; else set -- "$@" ";" set -gu @nebhelp-found; fi; tmux "$@"'
run-shell "#{@nebhelp-setup}"

# The popup runs nebhelp itself when @nebhelp-command is not set and nebhelp
# was on the server's PATH when this file was loaded: a shell would cost the
# popup about a millisecond, a quarter of its start. Otherwise it runs this
# shell around the command: what the command writes on standard error stays
# in the popup until a key, with a hint when it could not be started. Its standard error
# is caught in a subshell, which costs far less than a file. nebhelp itself
# names an @nebhelp-dir without a help set (NEBHELP_DIR_SET) in the message
# line. $0 is the setting that names the command, so that the shell's own
# messages name it too.
set -g @nebhelp-shell 'cmd=$1; given=$2; shift 2; r=$(eval "$cmd \"\$@\"" 2>&1 >/dev/tty; echo ":$?"); s=${r##*:}; r=${r%:*}; if [ $s != 126 ] && [ $s != 127 ]; then [ -z "$r" ] || printf "%s\n" "$r"; elif [ -n "$given" ]; then printf "%s\n\nnebhelp could not be started by the command in @nebhelp-command:\n  %s\nSet @nebhelp-command, or put nebhelp on the PATH of the tmux server.\n" "$r" "$cmd"; else printf "nebhelp could not be started: it is not on the PATH of the tmux server.\nPut it there, or set @nebhelp-command to the command that starts it.\n"; r=-; fi; if [ -n "$r" ]; then printf "\nPress a key to close.\n"; stty -icanon -echo; dd bs=1 count=1 >/dev/null 2>&1; fi; exit $s'
# Where the key was pressed decides which of the user's help sets come
# first, and nebhelp reads it from the program in the foreground of the
# pane's terminal (--pane-process names the pane's first process): in a
# shell, at its prompt, the commands; in Python (python, python3, ipython),
# the Python set; in an editor or any other program, the programming set,
# and a name there takes in its "." and "::" qualifiers. At the prompt, with
# the cursor on the shell's command line, nebhelp looks up the command
# there, read after the prompt as the shell widgets' Alt-h reads the line;
# in bash, zsh and fish, that shell's builtins come before the others'.
# @nebhelp-context, "prompt", "code" or "code:LANG" (letters, digits and "+"
# only), overrides it. The popup's nebhelp also shows the next match on Tab
# and helps on a miss (--integrated). These options are fixed words, a
# number or the checked context, and follow @nebhelp-command too.
set -g @nebhelp-options "#{?#{m/r:^(prompt|code(:[a-z0-9+]+)?)$,#{@nebhelp-context}},--context #{@nebhelp-context} ,}--pane-process #{pane_pid} --integrated"
set -g @nebhelp-run "-d '##{?@nebhelp-dir,##{@nebhelp-dir},##{pane_current_path}}' #{?@nebhelp-dir,-e NEBHELP_DIR_SET=1,} -e 'NEBHELP_PANE=#{pane_id},#{pane_width},#{pane_height},#{cursor_x},#{cursor_y},#{pane_in_mode},#{copy_cursor_x},#{copy_cursor_y},#{scroll_position}' #{?@nebhelp-capture-dir,-e 'NEBHELP_CAPTURE=#{@nebhelp-capture-dir}/nebhelp-#{client_pid}',} -- #{?@nebhelp-command,#{E:@nebhelp-through-shell},#{?@nebhelp-found,nebhelp #{E:@nebhelp-options} --,#{E:@nebhelp-through-shell}}}"
# "nebhelp ... --" is several words, which display-popup runs as they are, not through a shell.
set -g @nebhelp-through-shell "sh -c '#{@nebhelp-shell}' @nebhelp-command \" #{?@nebhelp-command,#{q:@nebhelp-command},nebhelp}\" '#{?@nebhelp-command,set,}' #{E:@nebhelp-options}"
# display-popup takes no formats for its size, so run-shell -C expands the
# pane's size into the command first. display-popup -y names the bottom line,
# which popup_pane_bottom and popup_pane_top give for a popup over the pane's
# bottom and top. The large popup starts at the pane's top, moved up only as
# far as the window needs: where it would run past the window's last line,
# -y names that line (below a status line at the top, the client's last),
# as popup_pane_top then gives the client's first.
set -g @nebhelp-over "display-popup -B -E -x '##{popup_pane_left}' -y '##{popup_pane_bottom}' -w '#{pane_width}' -h '#{pane_height}' #{E:@nebhelp-run}"
# (A "##" in a branch of #{?} would not reach display-popup, so the format
# it is to expand comes from an option, which #{@...} gives as written.)
set -g @nebhelp-large-height "#{?#{e|<|:#{client_height},25},#{client_height},25}"
set -g @nebhelp-pane-top '#{popup_pane_top}'
set -g @nebhelp-large "display-popup -B -E -x '##{popup_pane_left}' -y '#{?#{e|<=|:#{e|+|:#{pane_top},#{E:@nebhelp-large-height}},#{window_height}},#{@nebhelp-pane-top},#{?#{==:#{status-position},top},#{client_height},#{window_height}}}' -w #{?#{e|<|:#{client_width},80},#{client_width},80} -h #{E:@nebhelp-large-height} #{E:@nebhelp-run}"
# The pane's lines are captured here, in the server, before the popup starts,
# into a file in the private place found at load, named by the client's
# process. display-popup holds the commands after it until the popup has
# closed, so the file goes then, whatever ran in the popup, even a nebhelp
# that could not be started; nebhelp itself removes nothing, so a
# NEBHELP_CAPTURE from elsewhere costs the user no file. The removal holds
# the client's next key until it is done (no -b), so it never takes the
# capture of a press that follows at once. In copy mode the capture takes
# the lines shown.
# -J joins the rows that wrap at the pane's edge, so a word split there is whole.
# save-buffer expands the path itself, so the directory's name is data.
set -g @nebhelp-capture "capture-pane -t '#{pane_id}' -b 'nebhelp-#{client_pid}' -e -J #{?#{&&:#{pane_in_mode},#{scroll_position}},-S -#{scroll_position} -E #{e|-|:#{pane_height},#{e|+|:#{scroll_position},1}},} ; save-buffer -b 'nebhelp-#{client_pid}' '##{@nebhelp-capture-dir}/nebhelp-#{client_pid}' ; delete-buffer -b 'nebhelp-#{client_pid}' ; "
set -g @nebhelp-uncapture " ; run-shell 'rm -f -- ##{@nebhelp-capture-dir}/nebhelp-#{client_pid} 2>/dev/null'"
set -g @nebhelp-popup "#{?@nebhelp-capture-dir,#{E:@nebhelp-capture},}#{?#{&&:#{e|>=|:#{pane_width},80},#{e|>=|:#{pane_height},25}},#{E:@nebhelp-over},#{E:@nebhelp-large}}#{?@nebhelp-capture-dir,#{E:@nebhelp-uncapture},}"

# Programs that use the key themselves (their help on F1) get it in the
# pane, though not in copy mode, where the key still picks a word: those
# whose name as run, tmux's pane_current_command, the regular expression in
# @nebhelp-pass-to matches. Set it before or after this file is loaded; an
# empty one gives the key to nebhelp everywhere. The key goes on by
# send-keys, with no shell.
set -go @nebhelp-pass-to '^(.*/)?(htop|btop|mc|mcedit|mcview|nano)$'
set -g @nebhelp-pane-key "#{?#{?@nebhelp-pass-to,#{m/r:#{@nebhelp-pass-to},#{pane_current_command}},0},send-keys #{q:@nebhelp-bound},#{E:@nebhelp-popup}}"

# The key, bound once in each of the three tables; a key bound by an earlier
# load of this file is let go first, so it reaches the pane's program again.
run-shell -C "#{?@nebhelp-bound,unbind-key -n \"#{q:@nebhelp-bound}\" ; unbind-key -T copy-mode \"#{q:@nebhelp-bound}\" ; unbind-key -T copy-mode-vi \"#{q:@nebhelp-bound}\",}"
set -gF @nebhelp-bound "#{?@nebhelp-key,#{@nebhelp-key},F1}"
run-shell -C "bind-key -n \"#{q:@nebhelp-bound}\" run-shell -C \"##{E:@nebhelp-pane-key}\" ; bind-key -T copy-mode \"#{q:@nebhelp-bound}\" run-shell -C \"##{E:@nebhelp-popup}\" ; bind-key -T copy-mode-vi \"#{q:@nebhelp-bound}\" run-shell -C \"##{E:@nebhelp-popup}\""
