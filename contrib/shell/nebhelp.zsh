# nebhelp for zsh: Alt-h shows help on the word at the cursor of the command
# line, in place of run-help; after a key the line, the cursor and the prompt
# are as they were.
#   NEBHELP_KEY  the key, as bindkey takes it (default '^[h', Alt-h); set it
#                before this file is sourced
# Source it from ~/.zshrc:  source /path/to/contrib/shell/nebhelp.zsh

[[ -o interactive ]] || return 0

# The line goes to nebhelp as one argument, never through eval; a widget's
# standard input is not the terminal, so the keys come from it by name.
nebhelp-line() {
  nebhelp --line="$BUFFER" --cursor="$((CURSOR + 1))" </dev/tty
  zle redisplay
}

zle -N nebhelp-line
bindkey "${NEBHELP_KEY:-^[h}" nebhelp-line
