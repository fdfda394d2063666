#!/usr/bin/env bash
# Installs what the build, the tests and the demo need, when it is missing
# (Debian packages only).
set -euo pipefail

packages=(g++ clang libclang-rt-dev clang-format git cmake scdoc lintian ninja-build libgtest-dev
  libgmock-dev libcli11-dev libpng-dev zlib1g-dev tmux hyperfine time python3 kbd man-db groff-base
  manpages-dev cron bzip2 xz-utils zstd vim-tiny zsh fish vim neovim screen kitty xvfb xdotool x11-apps netpbm
  libxml2-dev python3.11-doc cppreference-doc-en-html libstdc++-12-doc)
missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed' || missing+=("$p")
done
if ((${#missing[@]})); then
  echo "setup: installing ${missing[*]}"
  sudo=""
  [ "$(id -u)" = 0 ] || sudo=sudo
  $sudo apt-get update -qq
  DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -qq "${missing[@]}" >/dev/null
fi
