# nebhelp for bash: Alt-h shows help on the command at the cursor of the
# command line (with its subcommand, past sudo, env and the like, or on the
# option under the cursor); after a key the line, the cursor and the prompt
# are as they were. The key works in emacs and vi mode alike, whenever
# `set -o vi` or `set -o emacs` is given.
#   NEBHELP_KEY      the key, in readline's notation (default '\eh', Alt-h);
#                    set it before this file is sourced
#   NEBHELP_CONTEXT  prompt (the default): the shells' builtins, this
#                    shell's first, and the commands come first, and the
#                    command at the cursor is looked up; code: the
#                    programming set first, and the word at the cursor
# Tab at the end shows the next entry of the name, and a miss lists the
# nearest names. Source it from ~/.bashrc:  source /path/to/contrib/shell/nebhelp.bash

[[ $- == *i* ]] || return 0

# The line goes to nebhelp as one argument, never through eval. Keys come
# from the terminal, whatever readline left on standard input.
__nebhelp_line() {
  nebhelp --line="$READLINE_LINE" --cursor="$((READLINE_POINT + 1))" \
    --context="${NEBHELP_CONTEXT:-prompt}" --shell=bash --integrated </dev/tty
}

# Each mode has its own keymaps; set -o vi switches to them and keeps them.
for __nebhelp_keymap in emacs vi-insert vi-command; do
  bind -m "$__nebhelp_keymap" -x "\"${NEBHELP_KEY:-\\eh}\": __nebhelp_line"
done
unset __nebhelp_keymap
