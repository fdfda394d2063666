#!/usr/bin/env bash
# Hostile help sets, end to end: each through nebhelp-preview and through the
# real nebhelp in a tmux pane, where it must end on its key with nothing hung,
# nothing crashed and memory flat.
source "$(dirname "$0")/lib.sh"
preview=$build_dir/nebhelp-preview
nebhelp=$build_dir/nebhelp

python3 - "$work/sets" <<'PY'
import os, sys
root = sys.argv[1]
def make(name, index, text):
    d = os.path.join(root, name)
    os.makedirs(d)
    if index is not None:
        if index == "dir":
            os.mkdir(os.path.join(d, "NEBHELP.IDX"))
        else:
            open(os.path.join(d, "NEBHELP.IDX"), "wb").write(index)
    if text is not None:
        open(os.path.join(d, "NEBHELP.TXT"), "wb").write(text)
every = bytes(range(256))
make("every_byte_index", every + b"\nentry\n0\n" + every + b"\n", b"#T\nbody\n")
make("every_byte_text", b"entry\n0\n", b"#" + every + b"\n" + every * 4 + b"\n")
make("mb_lines", b"entry\n0\n" + b"n" * (1 << 20), b"#T\n" + b"x" * (1 << 20))
make("eod_first", b"\x1aentry\n0\n", b"#T\nbody\n")
make("index_is_a_directory", "dir", b"#T\nbody\n")
make("far_past_the_end", b"entry\n99999999\n", b"#T\nbody\n")
make("negative", b"entry\n-99999999\n", b"#T\nbody\n")
make("empty_lines", b"\n" * 100000, b"#T\n" + b"\n" * 100000)
make("no_files", None, None)
PY

# name | the first row that nebhelp-preview shows
cases=(
  "every_byte_index|NEBHELP Not found"
  "every_byte_text|NEBHELP"
  "mb_lines|NEBHELP T"
  "eod_first|NEBHELP Not found"
  "index_is_a_directory|NEBHELP *** NEBHELP.IDX not found ***"
  "far_past_the_end|NEBHELP"
  "negative|NEBHELP Not found"
  "empty_lines|"
  "no_files|NEBHELP *** NEBHELP.IDX not found ***"
)
small_kb=""
for c in "${cases[@]}"; do
  name=${c%%|*}
  row1=${c#*|}
  dir=$work/sets/$name
  status=0
  out=$(timeout 20 /usr/bin/time -f %M -o "$work/rss" "$preview" -C "$dir" --topic "entry" \
    --keys "$(printf '13%.0s,' {1..200})13" --output text) || status=$?
  check "$name: preview ends on a key" test "$status" = 13 -o "$status" = 26
  check "$name: preview row 1" test "$(head -1 <<<"$out")" = "$row1"
  kb=$(tail -1 "$work/rss")
  [ -n "$small_kb" ] || small_kb=$kb
  check "$name: memory flat ($kb KB against $small_kb KB)" test "$kb" -lt $((small_kb + 4096))
done

# Waits for the pane to be running the named program.
current_is() { [ "$(tm display-message -p -t main '#{pane_current_command}')" = "$1" ]; }
running() { e2e_until current_is "$1"; }

# nebhelp reads the pane: the cursor stands right after "entry". Keys go in
# bursts, as a pager of thousands of prompts needs them.
e2e_start 80x25 pane
burst=$(printf 'Enter %.0s' {1..250})
for c in "${cases[@]}"; do
  name=${c%%|*}
  dir=$work/sets/$name
  rm -f "$work/after" "$work/status"
  e2e_run "clear; cd $dir; stty -g >$work/before; printf entry; $nebhelp; echo \$? >$work/status; stty -g >$work/after"
  running nebhelp || true
  # Bursts until it ends, for as long as any wait: a loaded machine pages slowly.
  end=$((SECONDS + e2e_patience))
  while [ ! -s "$work/status" ] && ((SECONDS < end)); do
    # shellcheck disable=SC2086
    e2e_type $burst
    sleep 0.1
  done
  check "$name: nebhelp in tmux ends on its key" grep -qxE '13|26' "$work/status"
  e2e_until test -s "$work/after" || true
  check "$name: terminal mode kept" cmp -s "$work/before" "$work/after"
  running bash || true
done
e2e_done
