#!/usr/bin/env bash
# Damaged data never pass silently: the forged qvane.dat and its pictures are
# damaged on purpose (a flipped byte in every member, cut pictures, a header
# whose size runs past the file, files that are no ZIP archive or no file at
# all), and each must end the start-up with exit 6 and a message naming the
# damaged file and the cause. Member offsets come from the archive's own
# headers, so the test follows the archive as it grows.
# Usage: damage_test.sh PROGRAM QVDATA
set -uo pipefail
QV_BIN=$1
QVDATA=$2
source "$(dirname "$0")/x_session.sh"
WORK_DIR=$(mktemp -d)
trap stop_session EXIT
use_show_data
cd "$WORK_DIR" || exit 1
cp -L qvane.dat pristine.dat

u16() { od -An -tu2 -j"$2" -N2 "$1" | tr -d ' '; }
u32() { od -An -tu4 -j"$2" -N4 "$1" | tr -d ' '; }

# flip FILE OFFSET: inverts one byte in place.
flip() {
  local byte
  byte=$(od -An -tu1 -j"$2" -N1 "$1" | tr -d ' ')
  printf "$(printf '\\x%02x' $((byte ^ 0xFF)))" | dd of="$1" bs=1 seek="$2" conv=notrunc status=none
}

# run_show DIR: the start-up headless in DIR; exit code in $code, stderr in DIR/err.
run_show() {
  code=0
  (cd "$1" && timeout 60 env -u DISPLAY "$QV_BIN" --shot out 0 2>err >/dev/null) || code=$?
}

# expect_refused DIR PATTERN: exit 6 and a message matching PATTERN.
expect_refused() {
  run_show "$1"
  [[ $code -eq 6 ]] || fail "$1: exit code $code, expected 6; stderr: $(cat "$1/err")"
  grep -q -- "$2" "$1/err" || fail "$1: message '$(cat "$1/err")' does not match '$2'"
}

# The members: name, data offset and compressed size from the local headers.
names=() offsets=() sizes=()
at=0
while [[ $(u32 pristine.dat $at) == 67324752 ]]; do
  name_length=$(u16 pristine.dat $((at + 26)))
  extra_length=$(u16 pristine.dat $((at + 28)))
  compressed=$(u32 pristine.dat $((at + 18)))
  names+=("$(dd if=pristine.dat bs=1 skip=$((at + 30)) count="$name_length" status=none)")
  offsets+=($((at + 30 + name_length + extra_length)))
  sizes+=("$compressed")
  at=$((at + 30 + name_length + extra_length + compressed))
done
[[ ${#names[@]} -ge 2 ]] || fail "no members found in qvane.dat"

# A flipped byte at the start, in the middle and at the end of every member's
# data never yields other bytes with success from qvdata, which reads members
# as the show does: it is refused as damaged, or (a flip in the unused bits
# at a stream's end) the member's bytes are unchanged.
for i in "${!names[@]}"; do
  size=${sizes[i]}
  [[ $size -gt 0 ]] || continue
  "$QVDATA" cat pristine.dat "${names[i]}" >member.good || fail "${names[i]}: the intact member is refused"
  for where in 0 $((size / 2)) $((size - 1)); do
    cp pristine.dat flipped.dat
    flip flipped.dat $((offsets[i] + where))
    status=0
    "$QVDATA" cat flipped.dat "${names[i]}" >member.got 2>err || status=$?
    if [[ $status -eq 0 ]]; then
      cmp -s member.good member.got || fail "${names[i]}: byte $where of its data flipped gives other bytes with success"
    else
      grep -q 'damaged' err || fail "${names[i]}: flipped byte $where: $(cat err)"
    fi
  done
done

# The show refuses a flipped byte in the first member it reads and names it.
mkdir flip
cp pristine.dat flip/qvane.dat
flip flip/qvane.dat $((offsets[0] + sizes[0] / 2))
expect_refused flip "^$WORK_DIR/flip/qvane.dat: ${names[0]}: damaged"

# A compressed size reaching past the file's end damages the archive; it does
# not make a later member "not found".
mkdir huge
cp pristine.dat huge/qvane.dat
second_header=$((offsets[0] + sizes[0]))
printf '\xff\xff\xff\x7f' | dd of=huge/qvane.dat bs=1 seek=$((second_header + 18)) conv=notrunc status=none
expect_refused huge "^$WORK_DIR/huge/qvane.dat is damaged at byte $second_header: "

# Files that are no ZIP archive, or no file: refused at once, never waited on.
mkdir empty short directory fifo device
: >empty/qvane.dat
printf 'PK\x05\x06\0\0\0\0\0\0\0\0\0\0\0\0\0\0\0\0\0\0' >short/qvane.dat
mkdir directory/qvane.dat
mkfifo fifo/qvane.dat
ln -s /dev/zero device/qvane.dat
for dir in empty short directory fifo device; do expect_refused "$dir" "^$WORK_DIR/$dir/qvane.dat is not a ZIP archive"; done

# No data at all: the missing archive is named with every folder it was
# looked for in, and the first asset with the folder it was looked for in.
mkdir none
beside=$(cd "$(dirname "$QV_BIN")/.." && pwd)/share/quorvane
expect_refused none "^qvane.dat not found: looked for it in $WORK_DIR/none and in $beside; 2d/loading.vrk is not on disk in $WORK_DIR/none either\$"

# Loose pictures cut short, or a PCX without its palette trailer, beside an
# intact archive.
extract() { "$QVDATA" cat pristine.dat "$1"; }
cut_picture() {
  local dir=$1 name=$2 bytes=$3
  mkdir -p "$dir/$(dirname "$name")"
  ln -s "$WORK_DIR/pristine.dat" "$dir/qvane.dat"
  extract "$name" | head -c "$bytes" >"$dir/$name"
}
cut_picture wobble 2d/wobble.pcx 1000
expect_refused wobble '^2d/wobble.pcx: file too short for its contents'
pcx_size=$(extract 2d/wobble.pcx | wc -c)
cut_picture trailer 2d/wobble.pcx $((pcx_size - 769))
expect_refused trailer '^2d/wobble.pcx: file too short for its contents'
cut_picture title fly/orvatit.vrk 200
expect_refused title '^fly/orvatit.vrk: file too short for its contents'
cut_picture twirl 2d/twirl.vrk 300000
expect_refused twirl '^2d/twirl.vrk: file too short for its contents'

# The show in a window, with sound, as a person starts it: the message names
# the file that is missing or damaged, never the module that stands beside
# an archive no folder holds, nor a module missing beside a damaged archive.
# An installed layout (PREFIX/bin, PREFIX/share/quorvane) holds the module
# but not the archive, and the show starts from a folder without data.
start_xvfb
export SDL_AUDIODRIVER=disk SDL_DISKAUDIOFILE="$WORK_DIR/audio.raw"
mkdir -p prefix/bin prefix/share/quorvane home text
cp "$QV_BIN" prefix/bin/
cp "$QV_DATA/qvane.mod" prefix/share/quorvane/
echo 'not an archive' >text/qvane.dat
# expect_box_in DIR PROGRAM LINE: the show started in DIR ends with exit 6
# after its message box, and its stderr is LINE.
expect_box_in() {
  cd "$WORK_DIR/$1" || exit 1
  "$2" 2>"$WORK_DIR/stderr" &
  SHOW_PID=$!
  cd "$WORK_DIR" || exit 1
  dismiss_box_and_expect 6
  [[ $(cat "$WORK_DIR/stderr") == "$3" ]] || fail "$1: '$(cat "$WORK_DIR/stderr")', expected '$3'"
}
expect_box_in home "$WORK_DIR/prefix/bin/quorvane" \
  "qvane.dat not found: looked for it in $WORK_DIR/home and in $WORK_DIR/prefix/share/quorvane; 2d/loading.vrk is not on disk in $WORK_DIR/home either"
expect_box_in text "$QV_BIN" "$WORK_DIR/text/qvane.dat is not a ZIP archive: no member header at its start"
expect_box_in empty "$QV_BIN" "$WORK_DIR/empty/qvane.dat is not a ZIP archive: no member header at its start"
expect_box_in directory "$QV_BIN" "$WORK_DIR/directory/qvane.dat is not a ZIP archive: Is a directory"
# No archive and no module in any folder: the module, the first thing the
# show reads, with every folder it was looked for in.
expect_box_in none "$QV_BIN" "quorvane: the switch nosound plays the show without sound"$'\n'\
"Midas Sound Error: cannot open module file $WORK_DIR/none/qvane.mod: No such file or directory (looked for it in $WORK_DIR/none and in $beside)"

echo "damage test passed (${#names[@]} members)"
