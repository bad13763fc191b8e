#!/usr/bin/env bash
# The fast run-up reaches each tick of the table with exactly the state and
# the shot that drawing every frame gives. The table: each section's first
# tick and three more inside it (the logos, a flash, the tree's pauses, the
# tunnel's overlays and caption, the water's closing, the space strike and
# message), frames that leave pixels uncovered, then the frozen end and a
# tick past it.
# Usage: run_up_state_test.sh PROGRAM DATA_DIR
set -euo pipefail
program=$1 data=$2
fail() { echo "FAIL: $*" >&2; exit 1; }
ticks=(
  0 100 300 549                # the makers' title
  550 560 600 634              # the crossfade into the landscape
  635 1885 4285 5635           # the landscape: a logo, the second flash, the last approach
  5780 5800 5850 5929          # the show's title
  5930 5940 5960 5993          # the fade to white
  5994 6500 7000 7283          # the twirl
  7284 7984 8884 9933          # the grid warp: two pauses of the tree's timeline
  9934 10734 11054 12334       # the tunnel: overlays, caption, the flyer
  10030 11447                  # tunnel frames with a pixel no face covers (two in a row at 11447)
  12634 13534 15134 16134      # the water: letters, the closing object
  16234 18534 18814 19304      # space: the message, the strike's shake, the end
  19400                        # past the end
)
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cd "$data"
"$program" fast "${ticks[@]}" > "$work/fast" || fail "fast run"
"$program" full "${ticks[@]}" > "$work/full" || fail "full run"
lines=$(wc -l < "$work/full")
[[ $lines -eq $(( ${#ticks[@]} * 13 )) ]] || fail "expected ${#ticks[@]} ticks of 13 lines, got $lines lines"
if ! diff "$work/full" "$work/fast" > "$work/diff"; then
  head -40 "$work/diff" >&2
  fail "the fast run-up differs from drawing every frame (< full, > fast)"
fi
echo "run-up state test passed: ${#ticks[@]} ticks, $lines equal lines"
