#!/usr/bin/env bash
# Another user on the machine against the bindings' capture. tmux's socket
# directory lies in a directory that everyone can write in, as /tmp (sticky)
# or a TMUX_TMPDIR left open (not sticky). After the bindings are loaded, the
# user's directory there goes (a tmp cleaner, or the other user moving it
# aside) and the other user makes it again, open to all, the second time with
# a link planted at the capture's name. F1 still shows the help, and no pane text lands in
# the other user's directory or, through the link, in a file of the user's.
# It needs root, for a throwaway second user.
source "$(dirname "$0")/lib.sh"
if [ "$(id -u)" != 0 ] || ! command -v useradd >/dev/null || ! command -v setpriv >/dev/null; then
  e2e_skip "a second user needs root, useradd and setpriv"
  e2e_done
fi
other=nebhelp-e2e-$$
useradd -M -N -r -s /bin/false "$other"
trap 'userdel "$other" 2>/dev/null; cleanup' EXIT
as_other() { setpriv --reuid="$other" --regid="$(id -g "$other")" --clear-groups -- "$@"; }

cd "$work"
chmod 711 "$work"  # the other user reaches the shared directories, and nothing else here
e2e_c_help_set
echo "the user's own" >victim
load=(source-file "$source_dir/contrib/nebhelp.tmux")

# Nothing of the pane in the shared directory, and the victim as it was.
untouched() {
  [ -z "$(find "$1" -type f -size +0)" ] && [ "$(cat victim)" = "the user's own" ]
}

for mode in 1777 777; do
  shared=$work/shared-$mode
  mkdir "$shared"
  chmod "$mode" "$shared"
  server_env="XDG_RUNTIME_DIR= TMUX_TMPDIR=$shared" server_socket=$work/s-$mode.sock \
    e2e_inner 100x30 "${load[@]}"
  ti set -g @nebhelp-dir "$work"
  sockets=$shared/tmux-$(id -u)
  if [ "$mode" = 1777 ]; then rm -rf "$sockets"; else as_other mv "$sockets" "$shared/aside"; fi
  as_other mkdir -m 777 "$sockets" "$sockets/nebhelp"
  [ "$mode" = 1777 ] ||
    as_other ln -s "$work/victim" "$sockets/nebhelp/nebhelp-$(ti list-clients -F '#{client_pid}')"
  e2e_show_row inner 3
  e2e_type F1
  e2e_wait_for "NEBHELP strcpy - copy a string" || true
  check "TMUX_TMPDIR mode $mode: the entry" grep -q "^NEBHELP strcpy" <<<"$(e2e_capture)"
  e2e_type q
  e2e_wait_for "mark$e2e_rows"
  check "TMUX_TMPDIR mode $mode: no pane text for the other user, none through the link" \
    untouched "$shared"
done
e2e_done
