#!/usr/bin/env bash
# The live show's long options under a real X server: --scale 2 shows the
# picture of --scale 1 with every pixel doubled, a larger scale than the
# screen holds gives way to the largest that fits, --fullscreen covers the
# screen with the picture at the largest whole factor (--smooth: the largest
# 4:3 fit) centred on black, and --from starts the live show, and its music,
# at a later tick.
# The title stands still from tick 85 to 550, so a show started at tick 100
# holds one picture for seconds: the screenshots of different runs can be
# compared pixel for pixel, and with --shot of tick 100.
# Usage: window_options_test.sh PROGRAM
set -uo pipefail
QV_BIN=$1
source "$(dirname "$0")/x_session.sh"
# Wider than 4:3, so that both fits are centred across: at the whole factor 2
# the picture sits at (210, 120), the 4:3 fit is 1600 x 1200 at (50, 0).
start_xvfb 1700x1200x24
WORK_DIR=$(mktemp -d)
use_show_data
cd "$WORK_DIR" || exit 1

env -u DISPLAY "$QV_BIN" --shot shots 100 12694 || fail "--shot"

# shoot NAME WHAT [OPTION ...]: runs the show with the options, takes a
# screenshot of WHAT (window or root) a second after the live show started,
# ends it with a key and expects the report and exit code 0. Sets $window.
shoot() {
  local name=$1 what=$2
  shift 2
  start_show "$@" nosound
  window=$(wait_for main_window 30) || fail "$*: no window; stderr: $(cat "$WORK_DIR/stderr")"
  wait_for clock_running 120 >/dev/null || fail "$*: the show did not start; stderr: $(cat "$WORK_DIR/stderr")"
  sleep 1
  geometry=$(xwininfo -id "$window")
  if [[ $what == root ]]; then
    import -window root "$name.png" || fail "$*: screenshot"
  else
    import -window "$window" "$name.png" || fail "$*: screenshot"
  fi
  send_keys "$window" space
  dismiss_box_and_expect 0
  grep -q '^aVERAGE:[0-9.]* fPS$' "$WORK_DIR/stderr" || fail "$*: report: $(cat "$WORK_DIR/stderr")"
}

# size_is WIDTHxHEIGHT+X+Y: the window's client area in the last run.
size_is() {
  local width height x y
  IFS='x+' read -r width height x y <<<"$1"
  grep -q "Width: $width\$" <<<"$geometry" && grep -q "Height: $height\$" <<<"$geometry" || return 1
  [[ -z $x ]] || { grep -q "Absolute upper-left X:  $x\$" <<<"$geometry" &&
    grep -q "Absolute upper-left Y:  $y\$" <<<"$geometry"; }
}

# differing IMAGE IMAGE [FUZZ]: the number of pixels that differ.
differing() { compare -metric AE ${3:+-fuzz $3} "$1" "$2" null: 2>&1; }
# distance IMAGE IMAGE: the normalised root mean square difference, 0..1.
distance() { compare -metric RMSE "$1" "$2" null: 2>&1 | sed 's/.*(\(.*\))/\1/'; }

# --from lands on the picture --shot draws for that tick. The window and the
# PNG writer widen 5- and 6-bit channels each their own way: a step or two.
shoot one window --from 100
size_is 640x480 || fail "--scale 1 window: $geometry"
[[ $(differing one.png shots/100.png 2%) == 0 ]] || fail "--from 100 is not the picture of --shot 100"

# Each pixel of --scale 1 is a 2 x 2 block of --scale 2, exactly.
shoot two window --scale 2 --from 100
size_is 1280x960 || fail "--scale 2 window: $geometry"
convert two.png -sample 50% two-shrunk.png
[[ $(differing two-shrunk.png one.png) == 0 ]] || fail "--scale 2 shrunk by 2 is not the --scale 1 picture"
convert one.png -sample 200% one-doubled.png
[[ $(differing two.png one-doubled.png) == 0 ]] || fail "--scale 2 is not made of 2 x 2 blocks of --scale 1"

# A scale larger than the screen gives way to the largest that fits, and
# says so in one line: 3 x 640 x 480 does not fit 1700 x 1200, 2 does.
start_show --scale 3 nosound
window=$(wait_for main_window 30) || fail "--scale 3: no window; stderr: $(cat "$WORK_DIR/stderr")"
geometry=$(xwininfo -id "$window")
size_is 1280x960 || fail "--scale 3 on 1700 x 1200: $geometry"
grep -qx 'quorvane: --scale 3 (1920 x 1440) is larger than the screen (1700 x 1200); using --scale 2' \
  "$WORK_DIR/stderr" || fail "--scale 3: no word of the smaller scale: $(cat "$WORK_DIR/stderr")"
send_keys "$window" space
dismiss_box_and_expect 0

# Full screen: the window covers the screen, the picture doubled in its middle.
shoot full root --fullscreen --from 100
size_is 1700x1200+0+0 || fail "--fullscreen window: $geometry"
convert full.png -crop 1280x960+210+120 +repage full-picture.png
[[ $(differing full-picture.png one-doubled.png) == 0 ]] || fail "--fullscreen: not the picture doubled at (210, 120)"
for band in 210x1200+0+0 210x1200+1490+0 1280x120+210+0 1280x120+210+1080; do
  [[ $(maximum_in full.png "$band") == 0 ]] || fail "--fullscreen: $band is not black"
done

# Smooth: the 4:3 fit, 1600 x 1200 at (50, 0), the view in lines 150..1049;
# filtered, so it matches the picture closely rather than exactly.
shoot smooth root --fullscreen --smooth --from 100
size_is 1700x1200+0+0 || fail "--fullscreen --smooth window: $geometry"
for band in 50x1200+0+0 50x1200+1650+0 1600x150+50+0 1600x150+50+1050; do
  [[ $(maximum_in smooth.png "$band") == 0 ]] || fail "--smooth: $band is not black"
done
[[ $(maximum_in smooth.png 1600x2+50+150) != 0 && $(maximum_in smooth.png 1600x2+50+1047) != 0 ]] ||
  fail "--smooth: the view does not reach lines 150 and 1049"
convert smooth.png -crop 1600x1200+50+0 +repage -resize 640x480\! smooth-shrunk.png
smooth=$(distance smooth-shrunk.png one.png)
awk -v d="$smooth" 'BEGIN { exit !(d < 0.03) }' || fail "--smooth: the picture is not the title (distance $smooth)"

# A section by name: a second into the live show from the water's first
# tick, the pool (the view's right part; the film strip on the left scrolls)
# is the one --shot draws a second into the water, not the title; a key ends
# the show.
shoot water window --from water
pool=420x360+220+60
for image in water.png shots/12694.png shots/100.png; do convert "$image" -crop $pool +repage "pool-${image//\//-}"; done
water=$(distance pool-water.png pool-shots-12694.png)
title=$(distance pool-water.png pool-shots-100.png)
awk -v w="$water" -v t="$title" 'BEGIN { exit !(w < t / 4) }' ||
  fail "--from water: not the water (distance $water to the water, $title to the title)"
expect_clean_stderr

# The music starts exactly where the show does: --from 700 (11.667 s, between
# two rows) plays the song from its sample 700 x 735 on.
ln -s "$QV_DATA/qvane.mod" . || fail "no module"
SDL_AUDIODRIVER=disk SDL_DISKAUDIOFILE="$WORK_DIR/audio.raw" start_show --from 700
window=$(wait_for main_window 30) || fail "--from 700 with sound: no window; stderr: $(cat "$WORK_DIR/stderr")"
wait_for clock_running 120 >/dev/null || fail "--from 700 with sound: the show did not start"
sleep 1.5
send_keys "$window" space
dismiss_box_and_expect 0
"$(dirname "$0")/music_start.sh" audio.raw "$QV_DATA/qvane.mod" 700 || fail "--from 700: the music does not start where the show does"
echo "window options test passed (distances: smooth to the title $smooth; water to the water $water, to the title $title)"
