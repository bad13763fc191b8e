#!/usr/bin/env bash
# "--bench": the whole show drawn headless once, a table on stdout with every
# section in the show's order, every frame booked to one of them, and the
# memcpy yardstick; a start-up failure without data.
# Usage: bench_test.sh PROGRAM
set -uo pipefail
QV_BIN=$1
source "$(dirname "$0")/x_session.sh"
WORK_DIR=$(mktemp -d)
trap stop_session EXIT
cd "$WORK_DIR" || exit 1

"$QV_BIN" --bench >"$WORK_DIR/stdout" 2>"$WORK_DIR/stderr"
code=$?
[[ $code -eq 6 ]] || fail "without data: exit code $code"
grep -q "^qvane.dat not found: looked for it in $WORK_DIR" "$WORK_DIR/stderr" || fail "without data: $(cat "$WORK_DIR/stderr")"
[[ -s "$WORK_DIR/stdout" ]] && fail "without data a table was printed"

use_show_data
"$QV_BIN" --bench >"$WORK_DIR/stdout" 2>"$WORK_DIR/stderr"
code=$?
[[ $code -eq 0 ]] || fail "exit code $code: $(cat "$WORK_DIR/stderr")"
sections=$(awk 'NR > 1 && NF == 8 { print $1 }' "$WORK_DIR/stdout" | tr '\n' ' ')
[[ $sections == 'title crossfade landscape showtitle whitefade twirl warp tunnel water space ' ]] ||
  fail "sections: $sections"
# The first frame and one frame after each of the show's 19304 ticks.
awk 'NR > 1 && NF == 8 { sum += $2 } /^whole show/ { whole = $3 }
     END { exit !(sum == 19305 && whole == 19305) }' "$WORK_DIR/stdout" ||
  fail "frames: $(cat "$WORK_DIR/stdout")"
# Every time and multiple is a positive number; the worst is never below the mean.
awk 'NR > 1 && !/^times:/ { n = NF; if (!($(n-5) > 0 && $(n-4) >= $(n-5) && $(n-1) > 0)) bad = 1 }
     END { exit bad }' "$WORK_DIR/stdout" || fail "times: $(cat "$WORK_DIR/stdout")"
grep -q 'memcpy of one 640 x 360 view ([0-9.]* us)' "$WORK_DIR/stdout" || fail "no yardstick: $(cat "$WORK_DIR/stdout")"
exit 0
