#!/usr/bin/env bash
# Integration cases for qvdata: qvdata_test.sh QVDATA CASE
# Archives come from Info-ZIP zip, pictures from ImageMagick, so both the
# files and the expected results are made by programs we did not write.
set -euo pipefail
qvdata=$1
case_name=$2
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cd "$work"

fail() { echo "FAIL: $*" >&2; exit 1; }

# expect_exit CODE COMMAND...: runs the command, keeps stdout in out.txt and
# stderr in err.txt, and checks the exit code.
expect_exit() {
  local want=$1; shift
  local got=0
  "$@" >out.txt 2>err.txt || got=$?
  [[ $got -eq $want ]] || { cat err.txt >&2; fail "'$*' exited $got, expected $want"; }
}

# A little-endian field as printf escapes.
le16() { printf '\\x%02x\\x%02x' $(($1 & 255)) $(($1 >> 8 & 255)); }
le32() { printf '\\x%02x\\x%02x\\x%02x\\x%02x' $(($1 & 255)) $(($1 >> 8 & 255)) $(($1 >> 16 & 255)) $(($1 >> 24 & 255)); }

make_data() {
  mkdir -p pics
  printf 'hello world\n' > pics/small.txt
  seq 1 30000 > pics/numbers.txt
  head -c 70000 /dev/urandom > pics/noise.bin
  : > pics/empty.txt
  zip -q -0 -r stored.zip pics
  zip -q -9 -r deflated.zip pics
}

case $case_name in
usage)
  expect_exit 2 "$qvdata"
  grep -q '^usage: qvdata list ARCHIVE' err.txt || fail "no usage text"
  expect_exit 2 "$qvdata" list
  expect_exit 2 "$qvdata" cat only-archive
  expect_exit 2 "$qvdata" frobnicate a b
  expect_exit 2 "$qvdata" png - picture.bmp out.png
  expect_exit 2 "$qvdata" objects - a.v3d extra
  [[ ! -s out.txt ]] || fail "usage errors print nothing on stdout"
  expect_exit 0 "$qvdata" --help
  grep -q '^usage: qvdata list ARCHIVE' out.txt || fail "--help: no usage on stdout"
  [[ ! -s err.txt ]] || fail "--help wrote to stderr"
  ;;
list)
  make_data
  for archive in stored.zip deflated.zip; do
    expect_exit 0 "$qvdata" list $archive
    # Every member Info-ZIP lists, with its sizes.
    while read -r size compressed name; do
      grep -Eq "^[0-9]+ +[a-z]+ +[0-9]+ +$compressed +$size  $name\$" out.txt ||
        fail "$archive: $name ($compressed/$size) missing from: $(cat out.txt)"
    done < <(unzip -Zl "$archive" | awk '$1 ~ /^-/ {print $4, $6, $10}')
    members=$(unzip -Z1 "$archive" | wc -l)
    grep -q "^$members members\$" out.txt || fail "$archive: member count"
  done
  grep -Eq '^8 +deflated .* pics/numbers.txt$' out.txt || fail "method of a deflated member"
  expect_exit 1 "$qvdata" list absent.zip
  grep -q 'absent.zip cannot be read: No such file or directory (error 2)' err.txt ||
    fail "missing archive: $(cat err.txt)"
  mkdir folder.zip
  expect_exit 1 "$qvdata" list folder.zip
  grep -q 'folder.zip is not a ZIP archive' err.txt || fail "directory as archive: $(cat err.txt)"
  # A damaged archive still lists the members before the damage.
  head -c 100 stored.zip > cut.zip
  expect_exit 1 "$qvdata" list cut.zip
  grep -q 'pics/' out.txt || fail "members before the damage"
  grep -q 'cut.zip is damaged at byte [0-9]*: .*(error 306)' err.txt || fail "damaged archive: $(cat err.txt)"
  ;;
cat)
  make_data
  mkdir run && cd run
  for archive in ../stored.zip ../deflated.zip; do
    for member in pics/small.txt pics/numbers.txt pics/noise.bin pics/empty.txt; do
      expect_exit 0 "$qvdata" cat $archive "$member"
      unzip -p $archive "$member" | cmp -s - out.txt || fail "$archive $member differs from unzip -p"
    done
  done
  expect_exit 0 "$qvdata" cat ../stored.zip 'PICS\SMALL.TXT'
  cmp -s out.txt ../pics/small.txt || fail "name matching"
  expect_exit 1 "$qvdata" cat ../stored.zip pics/absent.txt
  grep -q 'error 2' err.txt || fail "missing member: $(cat err.txt)"
  [[ ! -s out.txt ]] || fail "missing member printed bytes"
  # A member whose bytes differ from its checksum: refused, not handed out.
  cp ../stored.zip flipped.zip
  at=$(grep -abo 'hello world' flipped.zip | head -1 | cut -d: -f1)
  printf 'J' | dd of=flipped.zip bs=1 seek="$at" conv=notrunc status=none
  expect_exit 1 "$qvdata" cat flipped.zip pics/small.txt
  grep -q 'pics/small.txt: damaged: checksum mismatch' err.txt || fail "flipped member: $(cat err.txt)"
  [[ ! -s out.txt ]] || fail "a damaged member printed bytes"
  ;;
png)
  convert -size 37x20 gradient:red-blue -type Palette pic.pcx
  convert -size 16x8 xc:'#00FF00' -fill '#FF0000' -draw 'point 0,0' -type Palette dot.pcx
  zip -q -0 pics.zip pic.pcx dot.pcx
  expect_exit 0 "$qvdata" png pics.zip PIC.PCX pic.png
  [[ $(identify -format '%w %h' pic.png) == "37 20" ]] || fail "size of pic.png"
  # The show keeps 6-bit palette components and 5-bit red and blue.
  [[ $(compare -metric AE -fuzz 4% pic.pcx pic.png null: 2>&1) == 0 ]] || fail "pic.png differs from pic.pcx"
  expect_exit 0 "$qvdata" png - dot.pcx dot.png
  [[ $(convert dot.png -format '%[pixel:p{0,0}] %[pixel:p{1,0}]' info:) == "srgb(255,0,0) srgb(0,255,0)" ]] ||
    fail "dot.png pixels: $(convert dot.png -format '%[pixel:p{0,0}] %[pixel:p{1,0}]' info:)"
  # A 3 x 2 run-length Targa of Rgb565 pixels, top row first: a run of three
  # reds, then white, blue, black raw.
  printf "\\x00\\x00\\x0a$(printf '\\x00%.0s' {1..9})$(le16 3)$(le16 2)\\x10\\x20\\x82\\x00\\xf8\\x02\\xff\\xff\\x1f\\x00\\x00\\x00" > pic.vrk
  expect_exit 0 "$qvdata" png - pic.vrk vrk.png
  [[ $(convert vrk.png -depth 8 txt:- | grep -c '#FF0000') == 3 ]] || fail "vrk.png reds: $(convert vrk.png txt:-)"
  second_row=$(convert vrk.png -format '%[pixel:p{0,1}] %[pixel:p{1,1}] %[pixel:p{2,1}]' info:)
  [[ $second_row == "srgb(255,255,255) srgb(0,0,255) srgb(0,0,0)" ]] || fail "vrk.png second row: $second_row"
  # Failures write nothing.
  head -c 500 pic.pcx > short.pcx
  expect_exit 1 "$qvdata" png - short.pcx short.png
  [[ ! -e short.png ]] || fail "a failed picture was written"
  expect_exit 1 "$qvdata" png pics.zip absent.pcx absent.png
  [[ ! -e absent.png ]] || fail "a missing picture was written"
  ;;
objects)
  # Two objects: a textured triangle and an untextured single point.
  {
    printf "VRK3D\\x02"
    printf "$(le16 3)\\x01$(le16 1)"
    printf "$(le32 -5)$(le32 0)$(le32 7)$(le32 10)$(le32 -20)$(le32 3)$(le32 0)$(le32 4)$(le32 2)"
    printf "$(le32 0)$(le32 0)$(le32 1)$(le32 0)$(le32 0)$(le32 1)"
    printf "$(le16 0)$(le16 1)$(le16 2)"
    printf "$(le16 1)\\x00$(le16 0)"
    printf "$(le32 100)$(le32 200)$(le32 300)"
  } > shapes.v3d
  zip -q -9 shapes.zip shapes.v3d
  for source in - shapes.zip; do
    expect_exit 0 "$qvdata" objects $source shapes.v3d
    diff -u - out.txt <<'END' || fail "objects summary from $source"
2 objects
object 0: 3 vertices, 1 faces, texture coordinates: yes, box (-5, -20, 2) .. (10, 4, 7)
object 1: 1 vertices, 0 faces, texture coordinates: no, box (100, 200, 300) .. (100, 200, 300)
END
  done
  head -c 30 shapes.v3d > cut.v3d
  expect_exit 1 "$qvdata" objects - cut.v3d
  grep -q 'error 320' err.txt || fail "short object file: $(cat err.txt)"
  [[ -s err.txt ]] && grep -q 'not an object file' err.txt && fail "warning on a file with the magic"
  # Without the magic the loader reads it all the same; qvdata says what it is.
  { printf 'VRK2D'; tail -c +6 shapes.v3d; } > other.v3d
  expect_exit 0 "$qvdata" objects - other.v3d
  grep -q 'warning: other.v3d is not an object file' err.txt || fail "no warning without the magic: $(cat err.txt)"
  ;;
*)
  fail "unknown case $case_name"
  ;;
esac
echo "ok: $case_name"
