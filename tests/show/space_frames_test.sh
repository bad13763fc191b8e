#!/usr/bin/env bash
# Renders frames of the space finale with --shot and checks what a viewer
# should see. The shot after global tick 16234 + t shows the section at its
# tick t (16234 ticks come before it); from global tick 19304 on (t = 3070)
# the show stands still.
# Usage: space_frames_test.sh PROGRAM DATA_DIR
set -euo pipefail
program=$1 data=$2
fail() { echo "FAIL: $*" >&2; exit 1; }
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
ln -s "$data/qvane.dat" "$work/qvane.dat"
earth=$((16234 + 400)) moon=$((16234 + 1900)) blast=$((16234 + 2575)) damaged=$((16234 + 2700))
(cd "$work" && "$program" --shot frames $earth $moon $blast $damaged 19304 19400) || fail "--shot"

# Mean (0..1) of a channel expression over a region of a frame (each pixel's
# value is clamped to 0..1 before the mean).
mean_of() { convert "$work/frames/$1.png" -crop "$2" +repage -fx "$3" -format '%[fx:mean]' info:; }
above() { awk -v a="$1" -v b="$2" 'BEGIN { exit !(a > b) }'; }
centre=200x200+220+140

# The earth fills the middle of the view with more blue than red.
above "$(mean_of $earth $centre 'b')" 0.2 || fail "the earth is not in the middle at section tick 400"
above "$(mean_of $earth $centre 'b - r')" 0.05 || fail "the earth shows no oceans"
# The moon is grey in the middle: bright, with its channels close together.
above "$(mean_of $moon 120x120+260+170 'intensity')" 0.2 || fail "no moon in the middle at section tick 1900"
above 0.08 "$(mean_of $moon 120x120+260+170 'abs(r - b)')" || fail "the moon is not grey"
# The explosion: bright fire, redder than blue.
above "$(mean_of $blast $centre 'intensity')" 0.4 || fail "no bright explosion at section tick 2575"
above "$(mean_of $blast $centre 'r - b')" 0.12 || fail "the explosion at section tick 2575 is not fire"
# The damaged moon with the message risen: bright lettering low in the view.
above "$(mean_of $damaged 440x30+100+360 'intensity')" 0.08 || fail "no message at section tick 2700"
# The frozen end: the same frame from global tick 19304 on.
compare -metric AE "$work/frames/19304.png" "$work/frames/19400.png" null: 2>/dev/null ||
  fail "the frozen end changes between ticks 19304 and 19400"
echo "space frames test passed"
