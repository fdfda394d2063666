# nebhelp for fish: Alt-h shows help on the word at the cursor of the command
# line, in place of the man page binding; after a key the line, the cursor
# and the prompt are as they were.
#   NEBHELP_KEY  the key, as bind takes it (default \eh, Alt-h); set it
#                before this file is sourced
# Source it from ~/.config/fish/config.fish:
#   source /path/to/contrib/shell/nebhelp.fish

status is-interactive; or exit

# The line goes to nebhelp as one argument (all its lines in one), never
# through eval; the keys come from the terminal.
function __nebhelp_line
    set -l line (commandline -b | string collect)
    nebhelp --line="$line" --cursor=(math (commandline -C) + 1) </dev/tty
    commandline -f repaint
end

set -q NEBHELP_KEY; or set -l NEBHELP_KEY \eh
bind $NEBHELP_KEY __nebhelp_line
# vi key bindings have their own insert mode.
bind -M insert $NEBHELP_KEY __nebhelp_line
