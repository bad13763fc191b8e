#!/usr/bin/env bash
# The Debian package against Debian's own checkers and the build it came from:
# lintian reports no error; the desktop entry and the AppStream metadata
# validate; the manual pages format without a warning; the program unpacked
# with dpkg -x and started from another directory finds its data beside
# itself and draws the build's frames. Under CI only (it changes the machine):
# the package installed with apt, played from $HOME, its help and manual
# found, then purged without a file left behind.
# Usage: package_test.sh DEB BUILD_DIR
set -uo pipefail
deb=$(realpath "$1")
build=$(realpath "$2")
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
failures=0
fail() {
  echo "FAIL $*" >&2
  failures=$((failures + 1))
}
ok() { echo "ok   $*"; }

ticks=(0 6500 16500)
(cd "$build/data" && "$build/quorvane" --shot "$work/want" "${ticks[@]}") || fail "the build's --shot"
# Frames equal to the build's, by their bytes: --shot's PNG files are the
# same for the same pixels.
same_shots() {
  local dir=$1 what=$2 tick
  for tick in "${ticks[@]}"; do
    cmp -s "$work/want/$tick.png" "$dir/$tick.png" || { fail "$what: frame $tick differs from the build's"; return; }
  done
  ok "$what: frames ${ticks[*]} equal the build's"
}

if lintian --fail-on error --suppress-tags-from-file /dev/null "$deb" >"$work/lintian.txt" 2>&1; then
  ok "lintian: no error ($(grep -c '^[EWIPX]:' "$work/lintian.txt") tags)"
else
  fail "lintian: $(cat "$work/lintian.txt")"
fi
sed 's/^/     /' "$work/lintian.txt"

root=$work/root
dpkg -x "$deb" "$root"
desktop-file-validate "$root/usr/share/applications/quorvane.desktop" >"$work/desktop.txt" 2>&1 && [[ ! -s $work/desktop.txt ]] &&
  ok "desktop-file-validate" || fail "desktop-file-validate: $(cat "$work/desktop.txt")"
appstreamcli validate --no-net "$root/usr/share/metainfo/quorvane.metainfo.xml" >"$work/appstream.txt" 2>&1 &&
  ok "appstreamcli validate" || fail "appstreamcli validate: $(cat "$work/appstream.txt")"

for page in man6/quorvane.6 man1/qvdata.1; do
  # mandoc checks the section against the file's name, so the page keeps it.
  unpacked=$work/${page#*/}
  gunzip -c "$root/usr/share/man/$page.gz" >"$unpacked"
  warnings=$( (groff -ww -z -man "$unpacked"; mandoc -T lint -W warning "$unpacked") 2>&1)
  [[ -z $warnings ]] && ok "$page: groff -ww and mandoc -T lint clean" || fail "$page: $warnings"
done
for size in 48 128 256; do
  [[ $(identify -format '%wx%h' "$root/usr/share/icons/hicolor/${size}x${size}/apps/quorvane.png") == "${size}x${size}" ]] ||
    fail "icon ${size}x${size}: $(identify "$root/usr/share/icons/hicolor/${size}x${size}/apps/quorvane.png")"
done

mkdir "$work/elsewhere"
(cd "$work/elsewhere" && "$root/usr/games/quorvane" --shot "$work/unpacked" "${ticks[@]}") || fail "dpkg -x's quorvane --shot"
same_shots "$work/unpacked" "dpkg -x tree, started from another directory"

if [[ -n ${CI:-}  ]]; then
  run=()
  [[ $(id -u) -eq 0 ]] || run=(sudo)
  export DEBIAN_FRONTEND=noninteractive
  # A user's PATH holds /usr/games; root's, as CI runs, does not.
  [[ :$PATH: == *:/usr/games:* ]] || PATH=$PATH:/usr/games
  "${run[@]}" apt-get install -y "$deb" >"$work/apt.txt" 2>&1 || fail "apt-get install: $(tail -5 "$work/apt.txt")"
  dpkg -L quorvane | while read -r path; do [[ -f $path ]] && echo "$path"; done >"$work/files.txt"
  (cd "$HOME" && quorvane --shot "$work/installed" "${ticks[@]}") || fail "installed quorvane --shot from \$HOME"
  same_shots "$work/installed" "installed, started from \$HOME"
  quorvane --help | grep -q '^usage: quorvane' && ok "quorvane --help" || fail "quorvane --help"
  [[ $(man -w quorvane) == /usr/share/man/man6/quorvane.6.gz ]] && ok "man -w quorvane" || fail "man -w quorvane: $(man -w quorvane 2>&1)"
  "${run[@]}" apt-get purge -y quorvane >"$work/apt.txt" 2>&1 || fail "apt-get purge: $(tail -5 "$work/apt.txt")"
  left=$(while read -r path; do [[ -e $path ]] && echo "$path"; done <"$work/files.txt")
  for dir in /usr/share/quorvane /usr/share/doc/quorvane; do [[ -e $dir ]] && left+=" $dir"; done
  [[ -z $left && -s $work/files.txt ]] && ok "apt-get purge leaves no file behind" || fail "after purge: $left"
fi

[[ $failures -eq 0 ]] || { echo "$failures failed" >&2; exit 1; }
