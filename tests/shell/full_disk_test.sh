#!/usr/bin/env bash
# --shot into a full disk: a small tmpfs takes the first, nearly black
# picture but not the next one. The picture that does not fit is not left
# behind cut short (nor its hidden part file), the one before it is whole,
# and the message names the file and the system's cause. Needs the right to
# mount a tmpfs (root); skipped otherwise.
# Usage: full_disk_test.sh PROGRAM
set -uo pipefail
QV_BIN=$1
source "$(dirname "$0")/x_session.sh"
WORK_DIR=$(mktemp -d)
FULL=$WORK_DIR/full
cleanup() {
  mountpoint -q "$FULL" && umount "$FULL"
  stop_session
}
trap cleanup EXIT
use_show_data
cd "$WORK_DIR" || exit 1
mkdir "$FULL"
if ! mount -t tmpfs -o size=64k tmpfs "$FULL" 2>/dev/null; then
  echo "SKIP: cannot mount a tmpfs here"
  exit 77
fi
# A part file left by a killed run is replaced, not written through.
touch "$FULL/.0.png.part"

env -u DISPLAY "$QV_BIN" --shot "$FULL" 0 16000 2>err
code=$?
[[ $code -eq 6 ]] || fail "exit code $code; stderr: $(cat err)"
[[ $(cat err) == "$FULL/16000.png: No space left on device" ]] || fail "message: $(cat err)"
[[ -e $FULL/16000.png ]] && fail "a cut 16000.png ($(stat -c %s "$FULL/16000.png") bytes) was left behind"
leftovers=$(find "$FULL" -name '*.part')
[[ -z $leftovers ]] || fail "part files left behind: $leftovers"
[[ $(identify -format '%wx%h' "$FULL/0.png" 2>&1) == 640x480 ]] || fail "0.png is not whole"

# --shot=DIR says the same as --shot DIR.
env -u DISPLAY "$QV_BIN" --shot="$WORK_DIR/eq" 0 || fail "--shot=DIR"
cmp -s "$WORK_DIR/eq/0.png" "$FULL/0.png" || fail "--shot=DIR wrote another picture"
echo "full disk test passed"
