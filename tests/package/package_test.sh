#!/usr/bin/env bash
# The Debian packages against Debian's own checkers and the build they came
# from: lintian reports no error and no warning on either; the programs are
# hardened (hardening-check) and stripped, their debug information in the
# debug package under their build ids; the data package is the data alone,
# for all architectures, and the program's package depends on it at the same
# version; the desktop entry and the AppStream metadata validate; the manual
# pages format without a warning; the programs unpacked with dpkg -x and
# started from another directory find their data beside them and draw the
# build's frames. Under CI only (it changes the machine): both packages
# installed with apt, played from $HOME, help and manual found, then both
# purged without a file left behind.
# Usage: package_test.sh DEB DATA_DEB DBGSYM_DEB BUILD_DIR
set -uo pipefail
deb=$(realpath "$1")
data_deb=$(realpath "$2")
dbgsym=$(realpath "$3")
build=$(realpath "$4")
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

for package in "$deb" "$data_deb"; do
  name=$(basename "$package")
  if lintian --fail-on error,warning --suppress-tags-from-file /dev/null "$package" >"$work/lintian.txt" 2>&1; then
    ok "lintian $name: no error, no warning ($(grep -c '^[EWIPX]:' "$work/lintian.txt") tags)"
  else
    fail "lintian $name: $(cat "$work/lintian.txt")"
  fi
  sed 's/^/     /' "$work/lintian.txt"
done

# The fields that tie the two together and name ffmpeg for --render.
version=$(dpkg-deb -f "$deb" Version)
[[ $(dpkg-deb -f "$data_deb" Architecture) == all && $(dpkg-deb -f "$data_deb" Version) == "$version" ]] &&
  ok "quorvane-data: Architecture all, version $version" ||
  fail "quorvane-data: $(dpkg-deb -f "$data_deb" Architecture Version)"
[[ ", $(dpkg-deb -f "$deb" Depends), " == *", quorvane-data (= $version), "* ]] &&
  ok "quorvane depends on quorvane-data (= $version)" || fail "quorvane's Depends: $(dpkg-deb -f "$deb" Depends)"
[[ $(dpkg-deb -f "$deb" Suggests) == *ffmpeg* ]] && ok "quorvane suggests ffmpeg" ||
  fail "quorvane's Suggests: $(dpkg-deb -f "$deb" Suggests)"
# Each file in exactly one package: the data with the data, the rest apart.
dpkg-deb -c "$data_deb" | awk '$1 !~ /^d/ {print $6}' >"$work/data-files.txt"
dpkg-deb -c "$deb" | awk '$1 !~ /^d/ {print $6}' >"$work/files.txt"
odd=$(grep -v -e '^\./usr/share/quorvane/qvane\.\(dat\|mod\)$' -e '^\./usr/share/doc/quorvane-data/' "$work/data-files.txt"
  grep -e '^\./usr/share/quorvane/' -e 'contact-sheet' "$work/files.txt")
[[ -z $odd && $(grep -c '^\./usr/share/quorvane/' "$work/data-files.txt") -eq 2 ]] &&
  ok "the data alone in quorvane-data, no contact sheet in quorvane" || fail "misplaced: $odd"

root=$work/root
dpkg -x "$deb" "$root"
dpkg -x "$data_deb" "$root"
for program in "$root"/usr/games/*; do
  name=$(basename "$program")
  if readelf -S "$program" | grep -q -e ' \.symtab' -e ' \.debug_'; then
    fail "$name is not stripped"
    continue
  fi
  id=$(readelf -n "$program" | sed -n 's/^ *Build ID: *//p')
  debug=./usr/lib/debug/.build-id/${id:0:2}/${id:2}.debug
  if dpkg-deb --fsys-tarfile "$dbgsym" | tar -xO "$debug" >"$work/debug" 2>/dev/null &&
    readelf -S "$work/debug" 2>/dev/null | grep -q ' \.debug_info'; then
    ok "$name stripped, its debug information in $(basename "$dbgsym") as $debug"
  else
    fail "$name: no debug information at $debug in $(basename "$dbgsym")"
    continue
  fi
  # hardening-check finds the stack clash probes only in a function with a
  # frame over a page, and the control-flow marking only where every object
  # linked carries it, which Debian 12's own start files do not; the
  # compiler's record of its flags in every unit of the debug information
  # shows both.
  hardening-check --nocfprotection "$program" >"$work/hardening.txt" 2>&1 ||
    fail "hardening-check $name: $(cat "$work/hardening.txt")"
  readelf --debug-dump=info "$work/debug" 2>/dev/null | grep 'DW_AT_producer.*GNU C' >"$work/units.txt"
  units=$(grep -c . "$work/units.txt")
  unhardened=$(grep -v -e '-fstack-protector-strong.*-fstack-clash-protection.*-fcf-protection' "$work/units.txt" | grep -c .)
  [[ $units -gt 0 && $unhardened -eq 0 ]] &&
    ok "hardening-check $name; its $units units built with the stack protector, stack clash and control-flow protection" ||
    fail "$name: $unhardened of $units units built without the hardening flags"
done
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
  "${run[@]}" apt-get install -y "$deb" "$data_deb" >"$work/apt.txt" 2>&1 || fail "apt-get install: $(tail -5 "$work/apt.txt")"
  dpkg -L quorvane quorvane-data | while read -r path; do [[ -f $path ]] && echo "$path"; done >"$work/installed.txt"
  (cd "$HOME" && quorvane --shot "$work/installed" "${ticks[@]}") || fail "installed quorvane --shot from \$HOME"
  same_shots "$work/installed" "installed, started from \$HOME"
  quorvane --help | grep -q '^usage: quorvane' && ok "quorvane --help" || fail "quorvane --help"
  [[ $(man -w quorvane) == /usr/share/man/man6/quorvane.6.gz ]] && ok "man -w quorvane" || fail "man -w quorvane: $(man -w quorvane 2>&1)"
  "${run[@]}" apt-get purge -y quorvane quorvane-data >"$work/apt.txt" 2>&1 || fail "apt-get purge: $(tail -5 "$work/apt.txt")"
  left=$(while read -r path; do [[ -e $path ]] && echo "$path"; done <"$work/installed.txt")
  for dir in /usr/share/quorvane /usr/share/doc/quorvane /usr/share/doc/quorvane-data; do [[ -e $dir ]] && left+=" $dir"; done
  dpkg-query -W quorvane quorvane-data >/dev/null 2>&1 && left+=" (dpkg still knows a package)"
  [[ -z $left && -s $work/installed.txt ]] && ok "apt-get purge of both leaves no file behind" || fail "after purge: $left"
fi

[[ $failures -eq 0 ]] || { echo "$failures failed" >&2; exit 1; }
