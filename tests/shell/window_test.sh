#!/usr/bin/env bash
# The show's window under a real X server: its size, class and letterbox, keys
# and the close box ending the show, the closing report (with --gentle: at
# most one frame per tick) and the exit code.
# Usage: window_test.sh PROGRAM CLOSE_WINDOW_TOOL
set -uo pipefail
QV_BIN=$1
CLOSE_WINDOW=$2
source "$(dirname "$0")/x_session.sh"
start_xvfb
WORK_DIR=$(mktemp -d)
use_show_data
cd "$WORK_DIR" || exit 1

# A key ends the show; keys held with Alt do not.
start_show nosound
window=$(wait_for main_window 30) || fail "no window titled Quorvane; stderr: $(cat "$WORK_DIR/stderr")"
geometry=$(xwininfo -id "$window")
grep -q 'Width: 640' <<<"$geometry" || fail "client width: $geometry"
grep -q 'Height: 480' <<<"$geometry" || fail "client height: $geometry"
xprop -id "$window" WM_CLASS | grep -q '"ORVA."' || fail "class: $(xprop -id "$window" WM_CLASS)"
# The window shows the loading picture while the data loads (seconds in a
# sanitizer build); the keys below are meant for the running show.
wait_for clock_running 120 >/dev/null || fail "the show did not start after loading; stderr: $(cat "$WORK_DIR/stderr")"

sleep 1.5
import -window "$window" "$WORK_DIR/during.png" || fail "screenshot"
[[ $(identify -format '%wx%h' "$WORK_DIR/during.png") == 640x480 ]] || fail "screenshot size"
[[ $(maximum_in "$WORK_DIR/during.png" 640x60+0+0) == 0 ]] || fail "lines 0..59 are not black"
[[ $(maximum_in "$WORK_DIR/during.png" 640x60+0+420) == 0 ]] || fail "lines 420..479 are not black"
[[ $(maximum_in "$WORK_DIR/during.png" 640x360+0+60) != 0 ]] || fail "the view is black"

send_keys "$window" alt+x
sleep 1
kill -0 "$SHOW_PID" 2>/dev/null || fail "a key held with Alt ended the show"
[[ -z $(message_box) ]] || fail "a key held with Alt brought up the report"

# Each message costs the loop a 50 ms pause; a mouse moving over the window
# for seconds must not keep a key press waiting behind its motion.
xdotool mousemove --window "$window" 10 10
for step in $(seq 200); do xdotool mousemove --window "$window" $((20 + step * 3)) $((40 + step)); done
send_keys "$window" space
wait_for message_box 3 >/dev/null || fail "the key waited behind the mouse's motion"
dismiss_box_and_expect 0
grep -Eq '^aVERAGE:(...|[1-9][0-9]{3,}) fPS$' "$WORK_DIR/stderr" || fail "report: $(cat "$WORK_DIR/stderr")"
expect_clean_stderr

# The close box does the same. With --gentle the clock draws at most one
# frame per tick, and one before the first: about 61 a second over a second
# or two of the show, never thousands (fewer where the machine is slow).
start_show --gentle nosound
window=$(wait_for main_window 30) || fail "no window on the second run"
wait_for clock_running 120 >/dev/null || fail "--gentle: the show did not start; stderr: $(cat "$WORK_DIR/stderr")"
sleep 1.5
"$CLOSE_WINDOW" "$window" || fail "close request"
dismiss_box_and_expect 0
report=$(grep -E '^aVERAGE:' "$WORK_DIR/stderr")
[[ $report =~ ^aVERAGE:([0-9]+)(\.[0-9]*)?\ fPS$ ]] && ((BASH_REMATCH[1] >= 1 && BASH_REMATCH[1] <= 62)) ||
  fail "report after close with --gentle: $(cat "$WORK_DIR/stderr")"
expect_clean_stderr
echo "window test passed: $(cat "$WORK_DIR/stderr")"
