# nebhelp in tmux (3.3 or later): F1 shows help on the word under the cursor,
# in a borderless popup laid exactly over the pane, from the pane itself and
# from copy mode (emacs and vi keys), where the copy-mode cursor picks the
# word. The popup closes when nebhelp ends.
#
# Load it from ~/.tmux.conf:
#   source-file /path/to/nebhelp.tmux
#
# nebhelp reads NEBHELP.TXT and NEBHELP.IDX in its current directory. The
# popup starts in the directory set in @nebhelp-dir, or else in the pane's own
# directory. @nebhelp-command is the shell command that starts nebhelp
# (default "nebhelp", found on PATH). Set them before or after this file:
#   set -g @nebhelp-dir /usr/local/share/nebhelp
#   set -g @nebhelp-command /usr/local/bin/nebhelp
# To use another key, change F1 in the three lines at the end.

# display-popup takes no formats for its size, so run-shell -C expands the
# pane's size into the command first. No text of the user's reaches that
# command as a format or as tmux syntax:
# - "##" hands the popup's position and its directory to display-popup, which
#   expands them once, so a directory named "#(...)" stays a name;
# - the shell command is quoted by q: inside double quotes, which tmux's parser
#   takes back to the text as written; the leading blank keeps a leading "~"
#   for the shell to expand.
set -g @nebhelp-popup "display-popup -B -E -x '##{popup_pane_left}' -y '##{popup_pane_bottom}' -w '#{pane_width}' -h '#{pane_height}' -d '##{?@nebhelp-dir,##{@nebhelp-dir},##{pane_current_path}}' \" #{?@nebhelp-command,#{q:@nebhelp-command},nebhelp}\""

bind-key -n F1 run-shell -C "#{E:@nebhelp-popup}"
bind-key -T copy-mode F1 run-shell -C "#{E:@nebhelp-popup}"
bind-key -T copy-mode-vi F1 run-shell -C "#{E:@nebhelp-popup}"
