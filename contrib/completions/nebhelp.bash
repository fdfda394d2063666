# bash completion for nebhelp, nebhelp-index, nebhelp-info, nebhelp-man and
# nebhelp-preview: the options come from the program's own --help, so they
# never drift; the topics after nebhelp from the help sets of its search path,
# the pages after nebhelp-man from the man pages of this machine, and the
# manuals after nebhelp-info from its info folders.

# The directories of nebhelp's search path, one a line, as nebhelp makes it.
_nebhelp_sets() {
  local user=${XDG_DATA_HOME:-} element
  [[ $user == /* ]] || user=$HOME/.local/share
  user+=/nebhelp
  local -a default=(. "$user"/*/ "$user")
  if [[ ! -v NEBHELP_PATH ]]; then
    printf '%s\n' "${default[@]}"
    return
  fi
  local -a elements
  IFS=: read -r -a elements <<<"$NEBHELP_PATH:"
  [[ $NEBHELP_PATH == *: || -z $NEBHELP_PATH ]] && elements+=("")
  for element in "${elements[@]}"; do
    if [[ -z $element ]]; then printf '%s\n' "${default[@]}"; else printf '%s\n' "$element"; fi
  done
}

# The names that the sets' indexes hold and that begin with $1, each once;
# names with blanks in them are left out, as a word cannot hold them, but
# not the blank that ends a builtin's name ("read ").
_nebhelp_topics() {
  local dir
  local -a indexes=()
  while IFS= read -r dir; do
    [[ -f $dir/NEBHELP.IDX ]] && indexes+=("$dir/NEBHELP.IDX")
  done < <(_nebhelp_sets)
  ((${#indexes[@]})) || return
  NEBHELP_PREFIX=$1 awk 'FNR % 2 == 1 {
      sub(/\r$/, "")
      sub(/ $/, "")
      if (index($0, ENVIRON["NEBHELP_PREFIX"]) == 1 && $0 !~ /[ \t]/ && !seen[$0]++) print
    }' "${indexes[@]}" 2>/dev/null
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
    mapfile -t COMPREPLY < <(_nebhelp_topics "$cur")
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
