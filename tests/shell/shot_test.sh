#!/usr/bin/env bash
# The headless driver: 640 x 480 frames with black bands and a drawn view,
# byte-identical on a second run, and usage errors with exit code 2.
# Usage: shot_test.sh PROGRAM
set -uo pipefail
QV_BIN=$1
source "$(dirname "$0")/x_session.sh"
WORK_DIR=$(mktemp -d)
trap stop_session EXIT
cd "$WORK_DIR" || exit 1

env -u DISPLAY "$QV_BIN" --shot first 0 600 6000 || fail "first run"
env -u DISPLAY "$QV_BIN" --shot second 6000 600 0 || fail "second run"
for tick in 0 600 6000; do
  frame=first/$tick.png
  [[ $(identify -format '%wx%h' "$frame") == 640x480 ]] || fail "$frame size"
  [[ $(maximum_in "$frame" 640x60+0+0) == 0 ]] || fail "$frame: lines 0..59 not black"
  [[ $(maximum_in "$frame" 640x60+0+420) == 0 ]] || fail "$frame: lines 420..479 not black"
  [[ $(maximum_in "$frame" 640x360+0+60) != 0 ]] || fail "$frame: the view is black"
  cmp -s "$frame" "second/$tick.png" || fail "$frame differs between runs"
done
# Different sections give different pictures.
cmp -s first/0.png first/6000.png && fail "tick 0 and tick 6000 look the same"

for arguments in '' 'dir' 'dir x' 'dir -1' 'dir 5 7q' 'dir 1000001'; do
  # shellcheck disable=SC2086
  "$QV_BIN" --shot $arguments 2>"$WORK_DIR/stderr"
  code=$?
  [[ $code -eq 2 ]] || fail "--shot $arguments: exit code $code"
  grep -q '^usage:' "$WORK_DIR/stderr" || fail "--shot $arguments: no usage"
done
echo "shot test passed"
