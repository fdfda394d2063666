# nebhelp for fish: Alt-h shows help on the command at the cursor of the
# command line (with its subcommand, past sudo, env and the like, or on the
# option under the cursor), in place of the man page binding; after a key the
# line, the cursor and the prompt are as they were.
#   NEBHELP_KEY      the key, as bind takes it (default \eh, Alt-h); set it
#                    before this file is sourced
#   NEBHELP_CONTEXT  prompt (the default): the shells' builtins, this
#                    shell's first, and the commands come first, and the
#                    command at the cursor is looked up; code: the
#                    programming set first, and the word at the cursor
# Tab at the end shows the next entry of the name, and a miss lists the
# nearest names. Source it from ~/.config/fish/config.fish:
#   source /path/to/contrib/shell/nebhelp.fish

status is-interactive; or exit

# The line goes to nebhelp as one argument (all its lines in one), never
# through eval; the keys come from the terminal.
function __nebhelp_line
    set -l line (commandline -b | string collect)
    set -l context prompt
    test -n "$NEBHELP_CONTEXT"; and set context "$NEBHELP_CONTEXT"
    nebhelp --line="$line" --cursor=(math (commandline -C) + 1) \
        --context="$context" --shell=fish --integrated </dev/tty
    commandline -f repaint
end

set -q NEBHELP_KEY; or set -l NEBHELP_KEY \eh
bind $NEBHELP_KEY __nebhelp_line
# vi key bindings have their own insert mode; their normal mode is "default".
bind -M insert $NEBHELP_KEY __nebhelp_line
