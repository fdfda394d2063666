# bash completion for nebhelp, nebhelp-index, nebhelp-info, nebhelp-man and
# nebhelp-preview: the options come from the program's own --help, so they
# never drift; the topics after nebhelp from the help sets of its search path
# (nebhelp --names), the pages after nebhelp-man from the man pages of this
# machine, and the manuals after nebhelp-info from its info folders.

# The names of nebhelp's help sets that begin with $1, from nebhelp itself
# (--names), so that its search path and index reading never drift, each
# quoted for the command line: a name such as "pra$(id)" is inserted as
# text, never run. Names with blanks in them are left out, as a word cannot
# hold them. A -C DIR before the word is handed on.
_nebhelp_topics() {
  local name i
  local -a directory=()
  for ((i = 1; i < cword; i++)); do
    [[ ${words[i]} == -C ]] && directory=(-C "${words[i + 1]}")
  done
  while IFS= read -r name; do
    [[ $name == *[[:space:]]* ]] || printf '%q\n' "$name"
  done < <("$2" "${directory[@]}" --names "$1" 2>/dev/null)
}

# The man pages whose names begin with $1, without their sections.
_nebhelp_pages() {
  local dir page
  local -a dirs
  IFS=: read -r -a dirs <<<"$(manpath 2>/dev/null || echo /usr/share/man)"
  for dir in "${dirs[@]}"; do
    while IFS= read -r page; do
      page=${page##*/}
      page=${page%.gz}; page=${page%.bz2}; page=${page%.xz}; page=${page%.zst}
      printf '%s\n' "${page%.*}"
    done < <(compgen -G "$dir/man[1-9]*/$1*")
  done | sort -u
}

_nebhelp() {
  local cur prev words cword
  _init_completion || return
  case $prev in
    -C) _filedir -d; return ;;
    --screen | --text | --png) _filedir; return ;;
    --output) mapfile -t COMPREPLY < <(compgen -W 'text ansi vcsa' -- "$cur"); return ;;
    --section) mapfile -t COMPREPLY < <(compgen -W '1 2 3 4 5 6 7 8 9' -- "$cur"); return ;;
    --context) mapfile -t COMPREPLY < <(compgen -W 'prompt code' -- "$cur"); return ;;
    --line | --cursor | --next-key | --topic | --keys | --size | -j | --jobs) return ;;
  esac
  if [[ $cur == -* ]]; then
    mapfile -t COMPREPLY < <(compgen -W '$(_parse_help "$1")' -- "$cur")
  elif [[ $1 == nebhelp ]]; then
    mapfile -t COMPREPLY < <(_nebhelp_topics "$cur" "$1")
  elif [[ $1 == nebhelp-man ]]; then
    mapfile -t COMPREPLY < <(_nebhelp_pages "$cur")
  elif [[ $1 == nebhelp-info ]]; then
    # The manuals of the info folders, by name, as nebhelp-info takes them.
    local folders folder file manuals=()
    IFS=: read -ra folders <<<"${INFOPATH:-/usr/local/share/info:/usr/share/info}"
    for folder in "${folders[@]}"; do
      for file in "$folder"/*.info "$folder"/*.info.gz; do
        [[ -e $file ]] || continue
        file=${file##*/}
        file=${file%.gz}
        manuals+=("${file%.info}")
      done
    done
    mapfile -t COMPREPLY < <(compgen -W '${manuals[*]}' -- "$cur")
  elif [[ $1 == nebhelp-index ]]; then
    _filedir  # the files after --from
  fi
}
complete -F _nebhelp nebhelp nebhelp-index nebhelp-info nebhelp-man nebhelp-preview
