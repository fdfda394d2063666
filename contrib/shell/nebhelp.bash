# nebhelp for bash: Alt-h shows help on the word at the cursor of the command
# line; after a key the line, the cursor and the prompt are as they were.
#   NEBHELP_KEY  the key, in readline's notation (default '\eh', Alt-h); set
#                it before this file is sourced
# Source it from ~/.bashrc:  source /path/to/contrib/shell/nebhelp.bash

[[ $- == *i* ]] || return 0

# The line goes to nebhelp as one argument, never through eval. Keys come
# from the terminal, whatever readline left on standard input.
__nebhelp_line() {
  nebhelp --line="$READLINE_LINE" --cursor="$((READLINE_POINT + 1))" </dev/tty
}

bind -x "\"${NEBHELP_KEY:-\\eh}\": __nebhelp_line"
