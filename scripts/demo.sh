#!/usr/bin/env bash
# Builds nebhelp and opens tmux with its bindings loaded and vi on a small C
# program, the cursor on strcpy. Press F1 on any name to see its help, any key
# to close it, and leave vi with :q. The help is this machine's man pages of
# sections 2 and 3 when it has them, imported once into build-release/man-help,
# and the bundled example otherwise. Without a terminal, as in CI, it shows
# the same help through nebhelp-preview.
set -euo pipefail
cd "$(dirname "$0")/.."
root=$(pwd)
scripts/setup.sh
# The release build, apart from the test builds.
scripts/build.sh release

help=$root/examples/help
if man -w 3 strcpy >/dev/null 2>&1; then
  if ! [ -s build-release/man-help/NEBHELP.IDX ]; then
    echo "demo: importing this machine's man pages of sections 2 and 3 (once)"
    mkdir -p build-release/man-help
    build-release/nebhelp-man -C build-release/man-help >/dev/null ||
      echo "demo: the import failed (above); the bundled example serves instead" >&2
  fi
  [ -s build-release/man-help/NEBHELP.IDX ] && help=$root/build-release/man-help
fi

if ! [ -t 0 ] || ! [ -t 1 ]; then
  echo "demo: no terminal here, so this is what F1 on strcpy in examples/demo.c shows first:"
  # A screen taller than the entry keeps its first rows from scrolling away:
  # the title, the blank row and the 20 lines before the first " <More>".
  # Every key read gives 26 once the keys run out, so 26 is a run that worked.
  status=0
  shown=$(build-release/nebhelp-preview -C "$help" --text examples/demo.c --cursor 5,11 \
    --size 80x255 --output text) || status=$?
  if [ "$status" != 26 ]; then
    echo "demo: nebhelp-preview failed with status $status" >&2
    exit 1
  fi
  first_screen=$(head -n 22 <<<"$shown")
  printf '%s\n' "$first_screen"
  if ! head -n 1 <<<"$first_screen" | grep -q strcpy; then
    echo "demo: the help set $help showed no entry for strcpy" >&2
    exit 1
  fi
  exit 0
fi

editor=$(command -v vi || command -v vim || command -v nano || command -v less)
conf=$(mktemp)
trap 'rm -f "$conf"' EXIT
# Paths go to tmux as arguments, never inside tmux's own syntax, so a checkout
# path of any name stays a path: the bindings are copied into the config,
# and the options are set by argument once the server runs.
cat contrib/nebhelp.tmux - >"$conf" <<'CONF'
set -g status-left ''
set -g status-right ' F1: help on the word under the cursor   :q in vi ends the demo '
set -g status-right-length 80
CONF
# @nebhelp-command is a shell command: the path is quoted for sh.
quote="'\''"
command="'${root//\'/$quote}/build-release/nebhelp'"
# A server of its own, so an everyday tmux and its settings are left alone.
demo_tmux() { env -u TMUX tmux -L nebhelp-demo -f "$conf" "$@"; }
cd examples
demo_tmux has-session -t demo 2>/dev/null || demo_tmux new-session -d -s demo "$editor" +11 demo.c
demo_tmux set -g @nebhelp-dir "$help" \; set -g @nebhelp-command "$command"
demo_tmux attach-session -t demo
