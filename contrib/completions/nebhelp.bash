# bash completion for nebhelp, nebhelp-index, nebhelp-man and nebhelp-preview:
# the options come from the program's own --help, so they never drift.
_nebhelp() {
  local cur prev words cword
  _init_completion || return
  case $prev in
    -C) _filedir -d; return ;;
    --screen | --text | --png) _filedir; return ;;
    --output) mapfile -t COMPREPLY < <(compgen -W 'text ansi vcsa' -- "$cur"); return ;;
    --section) mapfile -t COMPREPLY < <(compgen -W '1 2 3 4 5 6 7 8 9' -- "$cur"); return ;;
    --line | --cursor | --topic | --keys | --size | -j | --jobs) return ;;
  esac
  if [[ $cur == -* ]]; then
    mapfile -t COMPREPLY < <(compgen -W '$(_parse_help "$1")' -- "$cur")
  elif [[ $1 == nebhelp-man ]]; then
    mapfile -t COMPREPLY < <(compgen -c -- "$cur")
  fi
}
complete -F _nebhelp nebhelp nebhelp-index nebhelp-man nebhelp-preview
