#!/usr/bin/env bash
# The bash completion: topics after nebhelp from the help sets of its search
# path, as nebhelp --names gives them, inserted quoted; pages after
# nebhelp-man from the man pages, values of --context. The helpers that
# bash-completion gives are stood in for, so it need not be there.
source "$(dirname "$0")/lib.sh"
cd "$work"
export PATH=$build_dir:$PATH

_init_completion() {
  words=("${COMP_WORDS[@]}")
  cword=$COMP_CWORD
  cur=${words[cword]}
  prev=${words[cword - 1]}
}
_parse_help() { "$1" --help | grep -oE -- '--?[a-z][-a-z]*'; }
manpath() { echo "$work/man"; }
# shellcheck source=../../contrib/completions/nebhelp.bash
source "$source_dir/contrib/completions/nebhelp.bash"

# Completes the last word of the command line given; the replies, sorted, one a line.
complete_line() {
  COMP_WORDS=("$@")
  COMP_CWORD=$(($# - 1))
  COMPREPLY=()
  _nebhelp "$1" "${COMP_WORDS[COMP_CWORD]}" "${COMP_WORDS[COMP_CWORD - 1]}"
  printf '%s\n' "${COMPREPLY[@]}" | sort
}

export XDG_DATA_HOME=$work/data
user=$XDG_DATA_HOME/nebhelp
mkdir -p "$user/commands" "$user/programming" "$work/project" "$work/other" \
  "$work/man/man1" "$work/man/man3"
printf 'printf\n0\nprint\n0\ngrep -r\n0\ngrep\n0\n' >"$user/commands/NEBHELP.IDX"
printf 'printf\r\n0\r\nstrcpy\r\n0\r\n' >"$user/programming/NEBHELP.IDX"
printf 'project_only\n0\n' >"$work/project/NEBHELP.IDX"
printf 'other_only\n0\n' >"$work/other/NEBHELP.IDX"
touch "$work/man/man1/strings.1.gz" "$work/man/man3/strcpy.3.gz" "$work/man/man3/strcat.3" \
  "$work/man/man3/strcpy.3pm.gz"
# An installed nebhelp beside its share/nebhelp.
mkdir -p prefix/bin prefix/share/nebhelp
cp "$build_dir/nebhelp" prefix/bin/
printf 'installed_only\n0\n' >prefix/share/nebhelp/NEBHELP.IDX
cd project

check "topics from the user's sets, each once" \
  test "$(complete_line nebhelp pr)" = $'print\nprintf\nproject_only'
check "names with a blank are left out" test "$(complete_line nebhelp gr)" = grep
check "the current directory's set" test "$(complete_line nebhelp --hints proj)" = project_only
check "CR LF indexes" test "$(complete_line nebhelp str)" = strcpy
check "NEBHELP_PATH alone" test "$(NEBHELP_PATH=$work/other complete_line nebhelp o)" = other_only
check "NEBHELP_PATH with the default" \
  test "$(NEBHELP_PATH=$work/other: complete_line nebhelp '')" = \
  "$(printf '%s\n' grep other_only print printf project_only strcpy)"
check "-C DIR: that set alone" test "$(complete_line nebhelp -C "$work/other" '')" = other_only
check "the installed set" test "$(PATH=$work/prefix/bin:$PATH complete_line nebhelp inst)" = installed_only
# A name of shell syntax is inserted quoted: the line gives it back as it
# is, and runs nothing.
printf 'pra$(id>%s/ran)\n0\n' "$work" >>NEBHELP.IDX
reply=$(complete_line nebhelp pra)
eval "set -- $reply"
check "a name of shell syntax: quoted" test "$1" = "pra\$(id>$work/ran)"
check "a name of shell syntax: nothing ran" test ! -e "$work/ran"
check "pages after nebhelp-man, without their sections" \
  test "$(complete_line nebhelp-man str)" = $'strcat\nstrcpy\nstrings'
check "the values of --context" test "$(complete_line nebhelp --context p)" = prompt
e2e_done
