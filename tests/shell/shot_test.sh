#!/usr/bin/env bash
# The headless driver: usage errors with exit code 2, missing data as a
# start-up failure naming the asset, and with the forged data 640 x 480
# frames with black bands and a drawn view, byte-identical on a second run.
# Usage: shot_test.sh PROGRAM
set -uo pipefail
QV_BIN=$1
source "$(dirname "$0")/x_session.sh"
WORK_DIR=$(mktemp -d)
trap stop_session EXIT
cd "$WORK_DIR" || exit 1

for arguments in '' 'dir' 'dir x' 'dir -1' 'dir 5 7q' 'dir 1000001'; do
  # shellcheck disable=SC2086
  "$QV_BIN" --shot $arguments 2>"$WORK_DIR/stderr"
  code=$?
  [[ $code -eq 2 ]] || fail "--shot $arguments: exit code $code"
  grep -q '^usage:' "$WORK_DIR/stderr" || fail "--shot $arguments: no usage"
done

# The error names the argument at fault and the limit.
"$QV_BIN" --shot dir 5 1000001 2>"$WORK_DIR/stderr"
grep -q '^quorvane --shot: tick 1000001 is past 1000000$' "$WORK_DIR/stderr" ||
  fail "usage error: $(cat "$WORK_DIR/stderr")"

"$QV_BIN" --shot empty 0 2>"$WORK_DIR/stderr"
code=$?
[[ $code -eq 6 ]] || fail "without data: exit code $code"
grep -q "^qvane.dat not found: looked for it in $WORK_DIR" "$WORK_DIR/stderr" || fail "without data: $(cat "$WORK_DIR/stderr")"
[[ -e empty/0.png ]] && fail "without data a frame was written"

use_show_data
env -u DISPLAY "$QV_BIN" --shot first 0 100 600 6000 || fail "first run"
env -u DISPLAY "$QV_BIN" --shot second 6000 600 100 0 || fail "second run"
for tick in 0 100 600 6000; do
  frame=first/$tick.png
  [[ $(identify -format '%wx%h' "$frame") == 640x480 ]] || fail "$frame size"
  [[ $(maximum_in "$frame" 640x60+0+0) == 0 ]] || fail "$frame: lines 0..59 not black"
  [[ $(maximum_in "$frame" 640x60+0+420) == 0 ]] || fail "$frame: lines 420..479 not black"
  cmp -s "$frame" "second/$tick.png" || fail "$frame differs between runs"
done
for tick in 100 600 6000; do
  [[ $(maximum_in "first/$tick.png" 640x360+0+60) != 0 ]] || fail "tick $tick: the view is black"
done
cmp -s first/100.png first/6000.png && fail "tick 100 and tick 6000 look the same"
echo "shot test passed"
