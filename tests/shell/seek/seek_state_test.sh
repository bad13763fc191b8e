#!/usr/bin/env bash
# Seeks in every direction land on exactly the state and the picture that the
# shot driver's run from the start has at that tick: forward and back within
# a snapshot's span, across section boundaries both ways, one tick either
# way, onto a snapshot's own tick, to the start, to the frozen end and past
# it. The meshes' lines are left out: a seek leaves the projections of the
# sections it is not in as they were, and no frame reads them.
# Usage: seek_state_test.sh PROGRAM DATA_DIR
set -euo pipefail
program=$1 data=$2
fail() { echo "FAIL: $*" >&2; exit 1; }
order=(
  6000 6001 6300 6299 6150 7000   # in the twirl: step, a snapshot's tick, back, forward
  7283 7284 7283 5993 5994        # both ways over the twirl's and the warp's boundaries
  11447 11446 10030 9934 9933     # the tunnel's uncovered pixels, back into the warp
  13000 12634 12633 16134 15134   # into the water, out of it, its closing object
  19304 19400 18814 16234 0 1     # the end, past it, space, back to the start
  635 4285 1885 5635 5780 300     # the landscape's flashes, the show's title, the first title
)
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cd "$data"
keep() { grep -Ev ' (landscape|tunnel|space)-meshes ' | sort -u; }
"$program" seek "${order[@]}" 2> "$work/log" | keep > "$work/seek" || { cat "$work/log" >&2; fail "seek run"; }
mapfile -t sorted < <(printf '%s\n' "${order[@]}" | sed 's/^19400$/19304/' | sort -n -u)
"$program" shots "${sorted[@]}" | keep > "$work/fast" || fail "reference run"
lines=$(wc -l < "$work/fast")
[[ $lines -eq $(( ${#sorted[@]} * 10 )) ]] || fail "expected ${#sorted[@]} ticks of 10 lines, got $lines lines"
if ! diff "$work/fast" "$work/seek" > "$work/diff"; then
  head -40 "$work/diff" >&2
  fail "a seek differs from the run from the start (< run from the start, > seek)"
fi
echo "seek state test passed: ${#order[@]} seeks, $(cat "$work/log")"
