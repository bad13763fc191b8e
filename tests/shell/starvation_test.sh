#!/usr/bin/env bash
# The live show under starvation: for 60 s of its last 75 s (--from 14804,
# --gentle, sound through SDL's disk audio driver) two busy loops of another
# process keep both cores busy. The clock still counts its ticks by the wall
# clock: 3600 ticks in the loaded minute within 2 (read from the gentle
# clock's sleeps), and the show ends by itself after 75.0 s (within 0.5 s:
# the end is noticed at the next view presented, and those come seldom on a
# busy machine); the captured music is the song from tick 14804 on with no
# gap and no repeat; the frames presented per second under the load are
# reported.
# Usage: starvation_test.sh PROGRAM SHOW_TIMES_SHIM
set -uo pipefail
QV_BIN=$1
SHOW_TIMES_SHIM=$2
source "$(dirname "$0")/x_session.sh"
source "$(dirname "$0")/soak_session.sh"
open_soak_session

From=14804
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
read -r counted wall_ticks worst < <(clock_ticks "$loaded_from" "$loaded_to")
echo "starvation: the clock counted $counted ticks in $wall_ticks of wall time under the load;" \
  "at its sleeps, off the wall clock by $worst ticks at most"
awk -v c="$counted" -v w="$wall_ticks" 'BEGIN { d = c - w; exit !(d >= -2 && d <= 2) }' ||
  fail "the clock counted $counted ticks in $wall_ticks of wall time under the load"
ended=$(last_present_before_box)
late=$(awk -v a="$clock" -v b="$ended" -v live=$Live 'BEGIN { printf "%.3f", b - a - live / 60 }')
echo "starvation: the end noticed $late s after the clock's tick $Live fell due (report $report)"
awk -v late="$late" 'BEGIN { exit !(late > -0.5 && late < 0.5) }' ||
  fail "the show ended $late s off the wall clock after $LoadedSeconds s of starvation"
presented=$(presents_between "$loaded_from" "$loaded_to")
rate=$(awk -v n="$presented" -v a="$loaded_from" -v b="$loaded_to" 'BEGIN { printf "%.1f", n / (b - a) }')
echo "starvation: $presented frames presented in the loaded $LoadedSeconds s: $rate per second"

wait "$render_pid" || fail "openmpt123 render"
check_music $From "$(awk -v t=$Live 'BEGIN { print t / 60 }')"
echo "starvation test passed"
