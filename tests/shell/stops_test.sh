#!/usr/bin/env bash
# Ends no one waits on, under Xvfb: SIGTERM and SIGINT end the program at
# once with the report on stderr and no box (also while a box is open, which
# then goes too); the failure box sits in the middle of the screen; odd files
# in place of qvane.mod are sound start-up failures, never a crash or a wait.
# Usage: stops_test.sh PROGRAM WRITE_TEST_MODULE
set -uo pipefail
QV_BIN=$1
WRITE_MODULE=$2
source "$(dirname "$0")/x_session.sh"
start_xvfb
WORK_DIR=$(mktemp -d)
use_show_data
cd "$WORK_DIR" || exit 1
export SDL_AUDIODRIVER=disk
export SDL_DISKAUDIOFILE="$WORK_DIR/audio.raw"

# stop_show SIGNAL: sends the signal and expects exit 0 within two seconds.
stop_show() {
  kill "-$1" "$SHOW_PID"
  for _ in $(seq 20); do
    kill -0 "$SHOW_PID" 2>/dev/null || break
    sleep 0.1
  done
  kill -0 "$SHOW_PID" 2>/dev/null && fail "SIG$1: the program still runs after two seconds"
  wait "$SHOW_PID"
  local code=$?
  SHOW_PID=
  [[ $code -eq 0 ]] || fail "SIG$1: exit code $code; stderr: $(cat "$WORK_DIR/stderr")"
  [[ $(tail -n 1 "$WORK_DIR/stderr") =~ ^aVERAGE:(...|[1-9][0-9]{3,})\ fPS$ ]] || fail "SIG$1: no report: $(cat "$WORK_DIR/stderr")"
}

# During the show: no box at all.
for signal in TERM INT; do
  start_show nosound
  wait_for main_window 30 >/dev/null || fail "no window: $(cat "$WORK_DIR/stderr")"
  sleep 1
  stop_show "$signal"
  [[ -z $(message_box) ]] || fail "SIG$signal: a box is still on the screen"
done

# A failure box: in the middle of the screen, its text wrapped; a signal then
# takes the box away with the program.
mkdir nodata
cd nodata || exit 1
start_show nosound
cd "$WORK_DIR" || exit 1
box=$(wait_for message_box 30) || fail "no failure box: $(cat "$WORK_DIR/stderr")"
sleep 0.3
read -r screen_width screen_height < <(xwininfo -root | awk '/Width:/ {w = $2} /Height:/ {h = $2} END {print w, h}')
geometry=$(xwininfo -id "$box")
x=$(awk '/Absolute upper-left X:/ {print $4}' <<<"$geometry")
y=$(awk '/Absolute upper-left Y:/ {print $4}' <<<"$geometry")
width=$(awk '/Width:/ {print $2}' <<<"$geometry")
height=$(awk '/Height:/ {print $2}' <<<"$geometry")
((x >= 0 && y >= 0 && x + width <= screen_width && y + height <= screen_height)) ||
  fail "the box ${width}x${height}+${x}+${y} leaves the ${screen_width}x${screen_height} screen"
centre=$((x + width / 2))
((centre - screen_width / 2 <= 2 && screen_width / 2 - centre <= 2)) ||
  fail "the box ${width}x${height}+${x}+${y} is not centred on the ${screen_width}-pixel screen"
((width < 600)) || fail "the box is ${width} pixels wide: its text is not wrapped"
kill -INT "$SHOW_PID"
wait "$SHOW_PID"
code=$?
SHOW_PID=
[[ $code -eq 0 ]] || fail "SIGINT with the box open: exit code $code"
for _ in $(seq 30); do
  [[ -z $(message_box) ]] && break
  sleep 0.1
done
[[ -z $(message_box) ]] || fail "the box stayed on the screen after the program ended"

# The module: odd files are the sound start-up failure with their cause,
# named by their path.
module_case() {
  local what=$1 pattern=$2
  start_show
  dismiss_box_and_expect 6
  grep -q "^Midas Sound Error: $pattern" "$WORK_DIR/stderr" || fail "$what: $(cat "$WORK_DIR/stderr")"
  rm -rf qvane.mod audio.raw
}
mkdir qvane.mod
module_case "a directory" "module file $PWD/qvane.mod is a directory"
ln -s /dev/zero qvane.mod
module_case "a device" "module file $PWD/qvane.mod is not a regular file"
mkfifo qvane.mod
module_case "a FIFO" "module file $PWD/qvane.mod is not a regular file"
"$WRITE_MODULE" whole.mod || fail "writing the module"
head -c 1084 whole.mod >qvane.mod
module_case "a module cut after its header" "invalid module $PWD/qvane.mod: the file is truncated"
head -c $(($(wc -c <whole.mod) - 1)) whole.mod >qvane.mod
module_case "a module one byte short" "invalid module $PWD/qvane.mod: the file is truncated"
echo "stops test passed"
