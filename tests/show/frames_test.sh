#!/usr/bin/env bash
# Renders frames of the 2D half of the show with --shot and checks what a
# viewer should see at each. Global ticks follow from the sections' lengths:
# the first title runs 0..549, the crossfade 550..634, the landscape
# 635..5779, the show title 5780..5929, the fade to white 5930..5993, the
# twirl 5994..7283 and the grid warp 7284..9933.
# Usage: frames_test.sh PROGRAM DATA_DIR
set -euo pipefail
program=$1 data=$2
fail() { echo "FAIL: $*" >&2; exit 1; }
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
ln -s "$data/qvane.dat" "$work/qvane.dat"
(cd "$work" && "$program" --shot frames 0 100 5800 5920 6500 8000) || fail "--shot"

# The mean (0..1) and the largest channel value of a region of a frame.
mean_of() { convert "$work/frames/$1.png" -crop "$2" +repage -format '%[fx:mean]' info:; }
max_of() { convert "$work/frames/$1.png" -crop "$2" +repage -format '%[fx:maxima]' info:; }
above() { awk -v a="$1" -v b="$2" 'BEGIN { exit !(a > b) }'; }
view=640x360+0+60

for tick in 0 100 5800 5920 6500 8000; do
  [[ $(max_of "$tick" 640x60+0+0) == 0 ]] || fail "tick $tick: lines 0..59 are not black"
  [[ $(max_of "$tick" 640x60+0+420) == 0 ]] || fail "tick $tick: lines 420..479 are not black"
done
# The makers' title fades in from black: black at the start, fully in at 100.
[[ $(max_of 0 "$view") == 0 ]] || fail "tick 0: the first title does not start black"
above "$(mean_of 100 "$view")" 0.05 || fail "tick 100: the first title is not in"
# The show title comes out of white and is bright all the way.
above "$(mean_of 5800 "$view")" 0.7 || fail "tick 5800: the show title is not coming out of white"
above "$(mean_of 5920 "$view")" 0.5 || fail "tick 5920: the show title is not bright"
# The twirl fills the view but for its last eight lines, which stay black.
above "$(mean_of 6500 640x352+0+60)" 0.1 || fail "tick 6500: the twirl is dark"
[[ $(max_of 6500 640x8+0+412) == 0 ]] || fail "tick 6500: view lines 352..359 are not black"
# The grid warp shows the wobble picture with the blue tree: some pixels are
# pure blue (the branches between their glows).
above "$(mean_of 8000 640x352+0+60)" 0.05 || fail "tick 8000: the grid warp is dark"
blue=$(convert "$work/frames/8000.png" -crop "$view" +repage -depth 8 txt:- | grep -c ': (0,0,[1-9][0-9]*)' || true)
[[ $blue -ge 50 ]] || fail "tick 8000: only $blue pure blue pixels of the tree"
echo "frames test passed ($blue pure blue pixels at tick 8000)"
