#!/usr/bin/env bash
# The live show keeps 60 ticks per second: "--from 18000 nosound" runs the
# last 1304 ticks live and must reach its end, the report, 1304 / 60 =
# 21.73 s after its first live frame, within 0.15 s.
#
# Both moments come from the kernel's clock since boot, so a busy machine
# delays neither reading: the clock thread's start time (field 22 of its
# /proc stat, in clock ticks; the thread starts with the live show and takes
# its time base then), and the time at which the report line reaches stderr
# (/proc/uptime, read by a reader that blocks on the line). Both count in
# hundredths of a second.
# Usage: clock_rate_test.sh PROGRAM
set -uo pipefail
QV_BIN=$1
source "$(dirname "$0")/x_session.sh"
start_xvfb
WORK_DIR=$(mktemp -d)
use_show_data
cd "$WORK_DIR" || exit 1

"$QV_BIN" --from 18000 nosound 2> >(while IFS= read -r line; do
  read -r now _ </proc/uptime
  echo "$now $line"
done >"$WORK_DIR/stderr") &
SHOW_PID=$!

clock_task=$(wait_for clock_running 300) || fail "the live show did not start; stderr: $(cat "$WORK_DIR/stderr")"
# Field 22 counts from the end of the command name in parentheses.
started=$(sed 's/.*) //' "${clock_task%/comm}/stat" | awk '{ print $20 }')
[[ -n $started ]] || fail "no start time for the clock thread"
ticks_per_second=$(getconf CLK_TCK)
box=$(wait_for message_box 60) || fail "the show did not end; stderr: $(cat "$WORK_DIR/stderr")"
report=$(grep -m 1 'aVERAGE:' "$WORK_DIR/stderr") || fail "no report: $(cat "$WORK_DIR/stderr")"
send_keys "$box" Return
wait "$SHOW_PID"
code=$?
SHOW_PID=
[[ $code -eq 0 ]] || fail "exit code $code; stderr: $(cat "$WORK_DIR/stderr")"

ended=${report%% *}
live=$(awk -v s="$started" -v t="$ticks_per_second" -v e="$ended" 'BEGIN { printf "%.2f", e - s / t }')
echo "live part: $live s from the first live frame to the report (1304 ticks: 21.73 s); ${report#* }"
awk -v l="$live" 'BEGIN { d = l - 1304 / 60; if (d < 0) d = -d; exit !(d <= 0.15) }' ||
  fail "the live part took $live s, not 21.73 s"
echo "clock rate test passed"
