#!/usr/bin/env bash
# Renders tunnel frames with --shot and checks what a viewer should see at
# each. The shot named N follows N ticks of the show; the tunnel's first
# tick is the show's 9935th, so shot N shows the tunnel's tick N - 9934:
# 10234 is tick 300, 10634 tick 700 (both overlays at rest), 10984 tick 1050
# (the caption on), 12189 tick 2255 (camera stopped, flyer not yet moving)
# and 12234 tick 2300 (the flyer close ahead of the camera); 12190..12216
# cover the flyer setting off from the camera's own position.
# Usage: tunnel_frames_test.sh PROGRAM DATA_DIR
set -euo pipefail
program=$1 data=$2
fail() { echo "FAIL: $*" >&2; exit 1; }
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
ln -s "$data/qvane.dat" "$work/qvane.dat"
tube=10234 overlay=10634 caption=10984 before=12189 flyer=12234
passing=$(seq 12190 12216)
(cd "$work" && "$program" --shot frames $tube $overlay $caption $before $flyer $passing) || fail "--shot"

view=640x360+0+60
mean_of() { convert "$work/frames/$1.png" -crop "$2" +repage -format '%[fx:mean]' info:; }
above() { awk -v a="$1" -v b="$2" 'BEGIN { exit !(a > b) }'; }
# Pixels of a region whose 8-bit channels r, g, b pass an awk condition.
count_where() {
  convert "$work/frames/$1.png" -crop "$2" +repage -depth 8 txt:- |
    awk -F'[(),]' -v cond="$3" 'NR > 1 { r = $3; g = $4; b = $5;
      if ((cond == "brass" && r > 120 && r > g + 20 && g > b + 20) ||
          (cond == "grey" && r > 150 && (r - b < 40 && b - r < 40)) ||
          (cond == "gold" && r > 200 && g > 80 && b < 120)) n++ } END { print n + 0 }'
}
colours_of() { convert "$work/frames/$1.png" -crop "$2" +repage -format '%k' info:; }

for tick in $tube $overlay $caption $flyer; do
  [[ $(convert "$work/frames/$tick.png" -crop 640x60+0+0 +repage -format '%[fx:maxima]' info:) == 0 ]] ||
    fail "frame $tick: the band above the view is not black"
done
# The tube: textured and lit, brightest around the ball ahead in the middle.
[[ $(colours_of $tube "$view") -ge 500 ]] || fail "tube frame: few colours"
above "$(mean_of $tube 160x90+240+195)" "$(mean_of $tube "$view")" || fail "tube frame: the middle is not lit"
# The overlays: the diver at the left, the glow plate at the lower right.
[[ $(count_where $overlay 60x80+60+80 brass) -ge 400 ]] || fail "overlay frame: no brass helmet at the left"
[[ $(count_where $overlay 200x90+410+305 grey) -ge 300 ]] || fail "overlay frame: no glow plate at the right"
# The caption across the middle.
[[ $(count_where $caption 500x60+70+210 gold) -ge 2000 ]] || fail "caption frame: no caption"
# The flyer: close behind the stopped camera it fills much of the view with
# its metal, where a moment before only the parked ball showed.
ball=$(count_where $before "$view" brass) atom=$(count_where $flyer "$view" brass)
[[ $atom -ge $((ball + 2000)) ]] || fail "flyer frame: $atom metal pixels against $ball before it came"
# While the flyer sets off the camera looks through the gaps between its
# rings: the view keeps the tube's many colours, no one colour floods it.
for tick in $passing; do
  colours=$(colours_of $tick "$view")
  largest=$(convert "$work/frames/$tick.png" -crop "$view" +repage -format %c histogram:info:- |
    awk -F: '$1 + 0 > n { n = $1 + 0 } END { print n }')
  [[ $colours -ge 30 ]] || fail "frame $tick: $colours colours while the flyer passes"
  [[ $((largest * 100)) -le $((640 * 360 * 30)) ]] || fail "frame $tick: one colour covers $largest pixels"
done
echo "tunnel frames test passed ($atom metal pixels of the flyer)"
