#!/usr/bin/env bash
# nebhelp-preview shows what a user sees: nebhelp in an 80x25 pane and the
# preview on an 80x25 screen, with the same lookup options and keys, show the
# same rows while they wait for the next key.
source "$(dirname "$0")/lib.sh"
nebhelp=$build_dir/nebhelp
preview=$build_dir/nebhelp-preview
cd "$work"
e2e_c_help_set
mkdir other
(cd other && e2e_help_set <<'HELP'
#printf - the shell's printf
Formats and prints its arguments.
#strncpy - copy a bounded string
Copies at most n characters.
HELP
)
path="$work:$work/other"
e2e_start 80x25

# The rows without their trailing blanks, and no blank rows at the end.
rows_of() { sed -e 's/ *$//' | sed -e :a -e '/^\n*$/{$d;N;ba' -e '}'; }
pane_rows() { e2e_capture | rows_of; }

# what | nebhelp's options, as a shell line | the keys pressed before the wait, as tmux names them | the same as codes
cases=(
  "an entry, then Tab to the next match|--line='x = printf(y)' --cursor=6 --next-key=9|Tab|9"
  "a miss with hints|--line='n = prinf(y)' --cursor=6 --hints|| "
  "a shell's command line|--line='sudo strncpy -x' --cursor=14 --context=prompt --whole-words|| "
  "the viewer|--line=strcpy --viewer|| "
)
runs=0
for row in "${cases[@]}"; do
  IFS='|' read -r what options keys codes <<<"$row"
  codes=${codes// /}
  runs=$((runs + 1))
  eval "args=($options)"
  want=$(NEBHELP_PATH=$path "$preview" "${args[@]}" ${codes:+--keys "$codes"} --output text | rows_of) || true
  e2e_run "clear; NEBHELP_PATH=$path $nebhelp $options; clear; echo run $runs"
  e2e_wait_for '^NEBHELP ' >/dev/null || true
  [ -z "$keys" ] || e2e_type "$keys"
  same() { [ "$(pane_rows)" = "$want" ]; }
  check "as seen: $what" e2e_until same
  same || diff <(pane_rows) <(printf '%s\n' "$want") >&2 || true
  e2e_type Escape
  e2e_wait_for "^run $runs\$" >/dev/null
done
e2e_done
