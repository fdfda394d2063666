#!/usr/bin/env bash
# Installed as a user installs it: cmake --install to a prefix and the Debian
# package from cpack. The files where they belong, the programs' versions, the
# installed help set found with no setting, man pages that render cleanly and
# name exactly the options that the programs take, and lintian without errors.
source "$(dirname "$0")/lib.sh"
cd "$work"
programs=(nebhelp nebhelp-index nebhelp-info nebhelp-man nebhelp-preview)
pages=(man1/nebhelp.1 man1/nebhelp-index.1 man1/nebhelp-info.1 man1/nebhelp-man.1 man1/nebhelp-preview.1
  man5/nebhelp.5)

cmake --install "$build_dir" --prefix "$work/prefix" >/dev/null
for file in "${programs[@]/#/bin/}" "${pages[@]/#/share/man/}" share/nebhelp/NEBHELP.TXT \
  share/nebhelp/NEBHELP.IDX share/nebhelp/nebhelp.tmux share/nebhelp/contrib/nebhelp.tmux \
  share/nebhelp/contrib/nebhelp.screenrc share/nebhelp/contrib/nebhelp.kitty.conf \
  share/nebhelp/contrib/shell/nebhelp.{bash,zsh,fish} share/nebhelp/contrib/vim/plugin/nebhelp.vim \
  share/nebhelp/contrib/vim/doc/{nebhelp.txt,tags} \
  "${programs[@]/#/share/bash-completion/completions/}"; do
  [[ $file == share/man/* ]] && file=$file.gz
  check "installed: $file" test -e "prefix/$file"
done

# The same version line from each, the project's version, set in one place.
version=$(sed -n 's/^project(nebhelp VERSION \([0-9.]*\) .*/\1/p' "$source_dir/CMakeLists.txt")
for program in "${programs[@]}"; do
  check "$program --version" test "$("prefix/bin/$program" --version)" = "$program $version"
done

# The installed help set, found from a directory without one and no user set.
mkdir nowhere
e2e_start 80x25 pane
e2e_run "cd nowhere; clear; printf strcpy; $work/prefix/bin/nebhelp </dev/null; echo status=\$?"
e2e_wait_for 'status=26'
check "installed: the installed help set serves" \
  grep -q '^NEBHELP strcpy, strncpy, strcat - copy or append a string' <<<"$(e2e_capture)"

# Each page renders without a warning and names the options of --help, and
# no option that the program lacks.
options_of() { { grep -oE -- '(^|[ ,])--?[A-Za-z][-A-Za-z]*' || true; } | grep -oE -- '--?[A-Za-z][-A-Za-z]*' | sort -u || true; }
for page in "${pages[@]}"; do
  check "$page renders without warnings" test -z "$(man --warnings -l "prefix/share/man/$page.gz" 2>&1 >/dev/null)"
done
for program in "${programs[@]}"; do
  from_help=$("prefix/bin/$program" --help | sed -n '/^Options:/,$p' | options_of) || true
  from_page=$(MANWIDTH=200 man -l "prefix/share/man/man1/$program.1.gz" 2>/dev/null |
    sed -n '/^OPTIONS/,/^[A-Z]/p' | options_of)
  check "$program: its page names the options of --help" test "$from_page" = "$from_help"
done

# The Debian package: its files run where they were unpacked, and lintian finds no error.
(cd "$build_dir" && cpack -G DEB -B "$work/package" >/dev/null)
deb=$(ls package/nebhelp_"$version"_*.deb)
check "cpack: nebhelp_VERSION_ARCH.deb" test -s "$deb"
dpkg-deb -x "$deb" unpacked
for program in "${programs[@]}"; do
  check "package: $program --version" test "$("unpacked/usr/bin/$program" --version)" = "$program $version"
done
shown=$(unpacked/usr/bin/nebhelp-preview -C unpacked/usr/share/nebhelp --topic strcpy --keys 13 --output text || true)
check "package: its help set answers" grep -q '^NEBHELP strcpy, strncpy, strcat' <<<"$shown"
for page in "${pages[@]}"; do
  check "package: $page renders" test -z "$(man --warnings -l "unpacked/usr/share/man/$page.gz" 2>&1 >/dev/null)"
done
if command -v lintian >/dev/null; then
  check "lintian: no errors" test -z "$(lintian "$deb" 2>/dev/null | grep '^E:')"
fi
e2e_done
