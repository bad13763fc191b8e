#!/usr/bin/env bash
# The install layout and the data lookup: "cmake --install" into a prefix
# that is then moved elsewhere still plays from any directory, finding its
# data in ../share/quorvane beside its executable, and draws the build's
# frames; a qvane.dat in the current directory comes first; with the data in
# neither place the message names both.
# Usage: install_test.sh BUILD_DIR
set -uo pipefail
build=$(realpath "$1")
[[ -f $build/data/qvane.dat ]] || { echo "no forged data in $build/data" >&2; exit 77; }
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
fail() {
  echo "FAIL $*" >&2
  exit 1
}

cmake --install "$build" --prefix "$work/first" >/dev/null || fail "cmake --install"
for file in bin/quorvane bin/qvdata share/quorvane/qvane.dat share/quorvane/qvane.mod \
  share/applications/quorvane.desktop share/metainfo/quorvane.metainfo.xml \
  share/icons/hicolor/{16x16,24x24,32x32,48x48,64x64,128x128,256x256,512x512}/apps/quorvane.png \
  share/icons/hicolor/scalable/apps/quorvane.svg \
  share/man/man6/quorvane.6 share/man/man1/qvdata.1 \
  share/doc/quorvane/README.md; do
  [[ -f $work/first/$file ]] || fail "cmake --install put no $file"
done
mv "$work/first" "$work/moved"
mkdir "$work/elsewhere"
cd "$work/elsewhere" || exit 1

(cd "$build/data" && "$build/quorvane" --shot "$work/want" 0 9000) || fail "the build's --shot"
"$work/moved/bin/quorvane" --shot "$work/got" 0 9000 || fail "the moved prefix's --shot from another directory"
for tick in 0 9000; do
  cmp -s "$work/want/$tick.png" "$work/got/$tick.png" || fail "frame $tick of the moved prefix differs from the build's"
done
"$work/moved/bin/quorvane" --version | grep -qx "Quorvane [0-9]*\.[0-9]*\.[0-9]*" || fail "--version"

# The current directory's qvane.dat comes first, even when it is no archive.
echo "not an archive" >qvane.dat
"$work/moved/bin/quorvane" --shot "$work/none" 0 >/dev/null 2>"$work/err.txt" && fail "a bad qvane.dat here was passed over"
grep -q "^$work/elsewhere/qvane.dat is not a ZIP archive" "$work/err.txt" ||
  fail "the message does not name ./qvane.dat by its path: $(cat "$work/err.txt")"
rm qvane.dat

# Neither here nor beside the executable: the message names both places.
mv "$work/moved/share/quorvane" "$work/data-away"
"$work/moved/bin/quorvane" --shot "$work/none" 0 >/dev/null 2>"$work/err.txt" && fail "ran without data"
grep -qF "looked for it in $work/elsewhere and in $work/moved/share/quorvane" "$work/err.txt" ||
  fail "the message does not name both places: $(cat "$work/err.txt")"
echo "ok"
