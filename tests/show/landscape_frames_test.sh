#!/usr/bin/env bash
# Frames of the landscape flight rendered by the headless driver from the
# forged data, checked by what a viewer should see. Global ticks: the
# crossfade into the flight runs 550..634, the flight 635..5779 (the frame
# after global tick g shows the flight's tick g - 634).
# Usage: landscape_frames_test.sh PROGRAM DATA_DIR
set -euo pipefail
program=$1 data=$2
fail() { echo "FAIL: $*" >&2; exit 1; }
[[ -f "$data/qvane.dat" ]] || { echo "no forged data in $data"; exit 77; }
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
ln -s "$data/qvane.dat" "$work/qvane.dat"
(cd "$work" && "$program" --shot frames 549 600 635 885 935 1400 4250 5700) || fail "--shot"
frame() { echo "$work/frames/$1.png"; }
view=640x360+0+60
value() { convert "$(frame "$1")" -crop "$2" +repage -format "$3" info:; }
above() { awk -v a="$1" -v b="$2" 'BEGIN { exit !(a > b) }'; }

# Tick 600 is the crossfade 153/256 of the way from the makers' title (all in
# at 549) to the flight's first frame: a blend of the two, unlike either.
blend=$(convert "$(frame 549)" "$(frame 635)" -fx 'u + (v - u) * 153 / 256' "$(frame 600)" \
  -crop "$view" +repage -metric RMSE -format '%[distortion]' -compare info: 2>&1 || true)
title=$(compare -metric RMSE "$(frame 549)" "$(frame 600)" null: 2>&1 | sed 's/.*(\(.*\))/\1/' || true)
flight=$(compare -metric RMSE "$(frame 635)" "$(frame 600)" null: 2>&1 | sed 's/.*(\(.*\))/\1/' || true)
above 0.03 "$blend" || fail "tick 600 is not the blend of the title and the flight (distance $blend)"
above "$title" 0.05 || fail "tick 600 is still the title"
above "$flight" 0.05 || fail "tick 600 is already the flight"

# A flight frame: sky above (more blue than green), textured ground below
# (many colours, greener than the sky), not one flat colour.
for tick in 935 1400; do
  sky_blue=$(value "$tick" 640x50+0+60 '%[fx:mean.b]') sky_green=$(value "$tick" 640x50+0+60 '%[fx:mean.g]')
  above "$sky_blue" "$sky_green" || fail "tick $tick: no sky at the top (blue $sky_blue, green $sky_green)"
  colours=$(value "$tick" 640x120+0+300 '%k')
  [[ $colours -ge 400 ]] || fail "tick $tick: only $colours colours in the ground"
  ground_green=$(value "$tick" 640x120+0+300 '%[fx:mean.g]') ground_blue=$(value "$tick" 640x120+0+300 '%[fx:mean.b]')
  above "$ground_green" "$ground_blue" || fail "tick $tick: the ground is not green"
done

# The first logo glows at the left edge 250 ticks into the flight: near-white
# grey letters around view (100, 300).
greys=$(convert "$(frame 885)" -crop 200x100+0+310 +repage -depth 8 txt:- |
  awk -F'[(),]' 'NR > 1 { r = $3; g = $4; b = $5; if (r > 200 && g > 200 && b > 200 && r - b < 30 && b - r < 30) n++ } END { print n + 0 }')
[[ $greys -ge 300 ]] || fail "tick 885: only $greys glowing grey pixels of the logo"

# The first flash's camera, 6000 units up, sees past the tiles the engine
# leaves out at the top of the view: there the sky dome's rim must show land
# running on (greener than blue), not a dark grey wall.
rim_green=$(value 4250 640x50+0+60 '%[fx:mean.g - mean.b]')
above "$rim_green" 0.025 || fail "tick 4250: the land ends in a grey wall at the top (green over blue $rim_green)"

# Near the end the knot, gold and enamel, is in the middle of the view.
gold=$(convert "$(frame 5700)" -crop 240x200+200+140 +repage -depth 8 txt:- |
  awk -F'[(),]' 'NR > 1 { r = $3; g = $4; b = $5; if (r > 120 && r > b + 60 && g > b + 20) n++ } END { print n + 0 }')
[[ $gold -ge 60 ]] || fail "tick 5700: only $gold gold pixels of the knot in the middle"
echo "landscape frames test passed (logo $greys grey pixels, knot $gold gold pixels)"
