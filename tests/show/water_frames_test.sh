#!/usr/bin/env bash
# Renders frames of the water section with --shot and checks what a viewer
# should see. The section runs from global tick 12634; the frame after global
# tick g shows its tick g - 12633. Words drop letter after letter; the last
# letter of the first word ("hey") starts at section tick 50 and first touches
# the water at 166, at view point (273, 214); the closing emblem's splashes
# fall at section tick 2989.
# Usage: water_frames_test.sh PROGRAM DATA_DIR
set -euo pipefail
program=$1 data=$2
fail() { echo "FAIL: $*" >&2; exit 1; }
[[ -f "$data/qvane.dat" ]] || { echo "no forged data in $data"; exit 77; }
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
ln -s "$data/qvane.dat" "$work/qvane.dat"
ticks="12700 12818 12843 15624 15700"
(cd "$work" && "$program" --shot frames $ticks) || fail "--shot"

# Pixels of a region (WxH+X+Y of the 640 x 480 frame) whose three channels are
# all at most 8: the ripple's darkest shade rows, which the still water never
# reaches.
black_in() {
  convert "$work/frames/$1.png" -crop "$2" +repage -depth 8 txt:- |
    awk -F'[(,)]' 'NR > 1 && $3 <= 8 && $4 <= 8 && $5 <= 8' | wc -l
}
saturation() {
  convert "$work/frames/$1.png" -crop "$2" +repage -colorspace HSL -channel G -separate -format '%[fx:mean]' info:
}
max_of() { convert "$work/frames/$1.png" -crop "$2" +repage -format '%[fx:maxima]' info:; }
below() { awk -v a="$1" -v b="$2" 'BEGIN { exit !(a < b) }'; }
water=415x358+224+61

for tick in $ticks; do
  [[ $(max_of "$tick" 640x60+0+0) == 0 ]] || fail "tick $tick: lines 0..59 are not black"
  [[ $(max_of "$tick" 640x60+0+420) == 0 ]] || fail "tick $tick: lines 420..479 are not black"
done

# Before any letter has landed the water is still: no dark wave anywhere.
[[ $(black_in 12700 $water) == 0 ]] || fail "tick 12700: the water moves before any letter landed"
# Nineteen frames after the first landing a ring surrounds the landing point.
rings=$(black_in 12818 60x60+243+244)
[[ $rings -ge 10 ]] || fail "tick 12818: no ring around the landed letter ($rings dark pixels)"

# The panels on the left are grey engravings; the water is in colour.
below "$(saturation 12843 160x360+42+60)" 0.12 || fail "tick 12843: the panels are not grey"
below 0.12 "$(saturation 12843 $water)" || fail "tick 12843: the water has no colour"

# Two frames after the emblem's splashes: twenty squares of dark water in two
# rows, none at the ninth column step.
for r in 0 1; do
  for c in 0 1 2 3 4 5 6 7 8 9 10; do
    x=$((240 + 35 * c)) y=$((195 + 65 * r))
    n=$(black_in 15624 13x13+$x+$y)
    if [[ $c == 8 ]]; then
      [[ $n == 0 ]] || fail "tick 15624: a splash at column step 8, row $r"
    else
      [[ $n -ge 1 ]] || fail "tick 15624: no splash at column step $c, row $r"
    fi
  done
done
# The emblem rests on the surface at (424, 180) of the view, in polished
# chrome: its sky-blue upper halves, a colour the water picture never shows.
sky_in() {
  convert "$work/frames/$1.png" -crop "$2" +repage -depth 8 txt:- |
    awk -F'[(,)]' 'NR > 1 && $5 >= 200 && $3 < 150' | wc -l
}
emblem=180x60+335+210
[[ $(sky_in 12700 $emblem) == 0 ]] || fail "tick 12700: sky blue in the water before the emblem came"
sky=$(sky_in 15700 $emblem)
[[ $sky -ge 300 ]] || fail "tick 15700: the emblem is not on the surface ($sky chrome pixels)"
echo "water frames test passed ($rings dark ring pixels at tick 12818)"
