#!/usr/bin/env bash
# The bindings hand the pane's lines to the popup, pressed through an
# attached client: F1 gives the entry under every umask and with every
# socket, the lines are written only in a private place of the user's own,
# a link planted where others can write is never followed, and no capture is
# left on disk once the popup has ended, whatever ran in it.
source "$(dirname "$0")/lib.sh"
nebhelp=$build_dir/nebhelp
cd "$work"
e2e_c_help_set
load=(source-file "$source_dir/contrib/nebhelp.tmux")

# No capture anywhere of the test's: the captures' places, the sockets'
# directories, the directory of the panes and of the client.
no_capture_left() { [ -z "$(find "$work" "$state" -name 'nebhelp-[0-9]*' -type f)" ]; }

# While the popup is open: a capture, if any, only in the captures' place.
only_in_private_place() {
  local place
  place=$(ti show -gqv @nebhelp-capture-dir)
  [ -z "$(find "$work" "$state" -name 'nebhelp-[0-9]*' -type f ! -path "${place:-/}/*")" ]
}

# F1 on the row's word: the entry, its capture only in the private place
# while the popup is open, then nothing left once it has closed.
press_and_check() {
  local what=$1
  ti set -g @nebhelp-dir "$work"
  e2e_show_row inner 3
  e2e_type F1
  e2e_wait_for "NEBHELP strcpy - copy a string" || true
  check "$what: the entry" grep -q "^NEBHELP strcpy - copy a string" <<<"$(e2e_capture)"
  check "$what: the capture only in the private place" only_in_private_place
  e2e_type q
  e2e_wait_for "mark$e2e_rows"
  e2e_until no_capture_left || true  # removed just after the popup closes
  check "$what: nothing left" no_capture_left
}

for mask in 000 002 022 077; do
  server_umask=$mask e2e_inner 100x30 "${load[@]}"
  check "umask $mask: the captures' place is private" \
    test "$(ti show -gv @nebhelp-capture-dir)" = "$XDG_RUNTIME_DIR/nebhelp"
  press_and_check "umask $mask"
done
check "the captures' place has mode 0700" test "$(stat -c %a "$XDG_RUNTIME_DIR/nebhelp")" = 700

# A socket in a directory that everyone can write in, as for pair work, and
# no XDG_RUNTIME_DIR: the capture goes to tmux's own default directory, and
# a link planted at the name that the capture once had there leads nowhere.
mkdir -m 1777 shared
echo "the link's target" >target
server_env=XDG_RUNTIME_DIR= server_socket=$work/shared/pair.sock e2e_inner 100x30 "${load[@]}"
check "no XDG_RUNTIME_DIR: the captures' place is in tmux's directory" \
  test "$(ti show -gv @nebhelp-capture-dir)" = "$TMUX_TMPDIR/tmux-$(id -u)/nebhelp"
ln -s "$work/target" "shared/nebhelp-$(ti list-clients -F '#{client_pid}')"
press_and_check "a socket in a shared directory"
check "the planted link's target is untouched" test "$(cat target)" = "the link's target"
check "nothing is written in the shared directory" \
  test "$(find shared -type f | wc -l)" = 0
rm shared/nebhelp-*

# A socket named by a relative path: nothing is left in the client's directory.
server_socket=pair.sock e2e_inner 100x30 "${load[@]}"
press_and_check "a socket by a relative path"

# No private place at all: XDG_RUNTIME_DIR and the default socket directory
# open to others. Nothing is captured; the popup asks tmux for the pane.
mkdir -m 755 open-run open "open/tmux-$(id -u)"
server_env="XDG_RUNTIME_DIR=$work/open-run TMUX_TMPDIR=$work/open" server_socket=$work/s.sock \
  e2e_inner 100x30 "${load[@]}"
check "no private place: none is named" test -z "$(ti show -gqv @nebhelp-capture-dir)"
press_and_check "no private place"
check "no private place: nothing is made in the open directories" \
  test -z "$(find open-run open -mindepth 1 ! -path "open/tmux-$(id -u)")"

# Popup commands that read no capture, or fail before they would: each
# capture is gone once the popup has ended. "moved" is the nebhelp that the
# bindings found on the server's PATH when loaded, and that has gone since,
# so the popup ends at once.
mkdir moving
ln -s "$nebhelp" moving/nebhelp
server_path=$work/moving:$PATH e2e_inner 100x30 "${load[@]}"
rm moving/nebhelp
ti set -g @nebhelp-dir "$work"
for command in moved true no-such-nebhelp "$nebhelp -C /nonexistent" "$nebhelp --line x"; do
  [ "$command" = moved ] || ti set -g @nebhelp-command "$command"
  e2e_show_row inner 3
  e2e_type F1
  case $command in moved | true) ;; *) e2e_wait_for 'Press a key to close|NEBHELP' && e2e_type q ;; esac
  e2e_wait_for "mark$e2e_rows"
  e2e_until no_capture_left || true
  check "${command/#moved/nebhelp moved after loading}: no capture left" no_capture_left
done
e2e_done
