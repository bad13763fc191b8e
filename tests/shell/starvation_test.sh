#!/usr/bin/env bash
# The live show under starvation: for 60 s of its last 65 s (--from 15404,
# --gentle, sound through SDL's disk audio driver) two busy loops of another
# process keep both cores busy. The clock still counts its ticks by the wall
# clock: the show ends after 65.0 s within 2 ticks, which holds only if the
# 3600 ticks of the loaded minute were counted within 2; the captured music
# is the song from tick 15404 on with no gap and no repeat; the frames
# presented per second under the load are reported.
# Usage: starvation_test.sh PROGRAM SHOW_TIMES_SHIM
set -uo pipefail
QV_BIN=$1
SHOW_TIMES_SHIM=$2
source "$(dirname "$0")/x_session.sh"
source "$(dirname "$0")/soak_session.sh"
start_xvfb
WORK_DIR=$(mktemp -d)
use_show_data
cd "$WORK_DIR" || exit 1
ln -s "$QV_DATA/qvane.mod" . || fail "no module"

From=15404
Live=$((19304 - From))
LoadedSeconds=60
render_song &
render_pid=$!
start_timed_show --gentle --from $From
sleep 2
# Busy loops of a process of their own, one per core; they end with the test.
busy_pids=()
stop_busy() { ((${#busy_pids[@]})) && kill "${busy_pids[@]}" 2>/dev/null; busy_pids=(); }
trap 'stop_busy; stop_session' EXIT
loaded_from=$(date +%s.%N)
for _ in $(seq "$(nproc)"); do
  bash -c 'while :; do :; done' &
  busy_pids+=($!)
done
sleep $LoadedSeconds
stop_busy
loaded_to=$(date +%s.%N)
wait_for times_written $((Live + 60)) >/dev/null || fail "the show did not end by itself"
dismiss_box_and_expect 0
expect_clean_stderr
report=$(grep '^aVERAGE:' "$WORK_DIR/stderr")

clock=$(event_time clock)
ended=$(last_present_before_box)
late=$(awk -v a="$clock" -v b="$ended" -v live=$Live 'BEGIN { printf "%.2f", (b - a) * 60 - live }')
echo "starvation: the end noticed $late ticks after the clock's tick $Live fell due (report $report)"
awk -v late="$late" 'BEGIN { exit !(late >= -2 && late <= 2) }' ||
  fail "the show ended $late ticks off the wall clock after $LoadedSeconds s of starvation"
presented=$(presents_between "$loaded_from" "$loaded_to")
rate=$(awk -v n="$presented" -v a="$loaded_from" -v b="$loaded_to" 'BEGIN { printf "%.1f", n / (b - a) }')
echo "starvation: $presented frames presented in the loaded $LoadedSeconds s: $rate per second"

wait "$render_pid" || fail "openmpt123 render"
check_music $From "$(awk -v t=$Live 'BEGIN { print t / 60 }')"
echo "starvation test passed"
