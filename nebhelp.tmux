#!/bin/sh
# The entry point for a tmux plugin manager, which runs this file: it loads
# the bindings of contrib/nebhelp.tmux, with the options as they are now.
dir=$(cd "$(dirname "$0")" && pwd) || exit 1
# source-file reads its path as a glob, so the glob's own characters are escaped.
exec tmux source-file "$(printf '%s\n' "$dir/contrib/nebhelp.tmux" | sed 's/[][*?\\]/\\&/g')"
