#!/usr/bin/env bash
# The live show held for its whole length: from tick 0 to its own end under
# Xvfb, --gentle, with sound through SDL's disk audio driver. It must end by
# itself with exit code 0 after 321.73 s (19304 ticks) of wall time within
# 0.5 s, its captured sound must be the song as openmpt123 renders it from
# the first sample to the end, its resident memory at the end within 2 MB of
# what it was after the first minute, and no thread but the clock and the
# main thread busy (each other thread under 5 % of a core).
# Usage: soak_test.sh PROGRAM SHOW_TIMES_SHIM
set -uo pipefail
QV_BIN=$1
SHOW_TIMES_SHIM=$2
source "$(dirname "$0")/x_session.sh"
source "$(dirname "$0")/soak_session.sh"
open_soak_session

ShowTicks=19304
start_timed_show --gentle
running_since=$(date +%s.%N)
threads_before=$(thread_times)
render_song &
render_pid=$!
sleep 60
rss_minute=$(resident_kb)
wait_for times_written $((ShowTicks / 60 + 60)) >/dev/null || fail "the show did not end by itself"
rss_end=$(resident_kb)
threads_after=$(thread_times)
running_for=$(awk -v since="$running_since" -v now="$(date +%s.%N)" 'BEGIN { print now - since }')
shares=$(thread_shares "$threads_before" "$threads_after" "$running_for")
dismiss_box_and_expect 0
expect_clean_stderr
report=$(grep '^aVERAGE:' "$WORK_DIR/stderr")

clock=$(event_time clock)
ended=$(last_present_before_box)
box=$(event_time box)
wall=$(awk -v a="$clock" -v b="$ended" 'BEGIN { printf "%.3f", b - a }')
echo "soak: the show ended by itself after $wall s of its clock (19304 ticks: 321.733 s), its report box" \
  "$(awk -v a="$ended" -v b="$box" 'BEGIN { printf "%.3f", b - a }') s later: $report"
awk -v w="$wall" -v t=$ShowTicks 'BEGIN { d = w - t / 60; exit !(d > -0.5 && d < 0.5) }' ||
  fail "the show ended after $wall s, not 321.733 s within 0.5 s"

read -r counted wall_ticks worst < <(clock_ticks "$clock" "$box")
echo "soak: the clock counted $counted ticks in $wall_ticks of wall time; at its sleeps, off the wall clock by $worst ticks at most"
echo "soak: resident memory $rss_minute kB after the first minute, $rss_end kB at the end"
((rss_end - rss_minute <= 2048 && rss_minute - rss_end <= 2048)) ||
  fail "resident memory moved from $rss_minute kB to $rss_end kB"

echo "soak: processor time per thread over the show, in % of a core: $(tr '\n' ' ' <<<"$shares")"
busy=$(awk '$1 != "main" && $1 != "clock" && $2 >= 5 { print $1 " " $2 "%" }' <<<"$shares")
[[ -z $busy ]] || fail "threads other than the clock and the main thread are busy: $busy"

wait "$render_pid" || fail "openmpt123 render"
check_music 0 "$(awk -v t=$ShowTicks 'BEGIN { print t / 60 }')"
echo "soak test passed"
