# nebhelp for zsh: Alt-h shows help on the command at the cursor of the
# command line (with its subcommand, past sudo, env and the like, or on the
# option under the cursor), in place of run-help; after a key the line, the
# cursor and the prompt are as they were. The key works in emacs and vi mode
# alike, whenever `bindkey -v` or `bindkey -e` is given.
#   NEBHELP_KEY      the key, as bindkey takes it (default '^[h', Alt-h); set
#                    it before this file is sourced
#   NEBHELP_CONTEXT  prompt (the default): the shells' builtins, this
#                    shell's first, and the commands come first, and the
#                    command at the cursor is looked up; code: the
#                    programming set first, and the word at the cursor
# Tab at the end shows the next entry of the name, and a miss lists the
# nearest names. Source it from ~/.zshrc:  source /path/to/contrib/shell/nebhelp.zsh

[[ -o interactive ]] || return 0

# The line goes to nebhelp as one argument, never through eval; a widget's
# standard input is not the terminal, so the keys come from it by name.
nebhelp-line() {
  nebhelp --line="$BUFFER" --cursor="$((CURSOR + 1))" \
    --context="${NEBHELP_CONTEXT:-prompt}" --shell=zsh --integrated </dev/tty
  zle redisplay
}

zle -N nebhelp-line
# bindkey -v and -e only choose which of these keymaps is the main one.
() {
  local keymap
  for keymap in emacs viins vicmd; do
    bindkey -M $keymap "${NEBHELP_KEY:-^[h}" nebhelp-line
  done
}
