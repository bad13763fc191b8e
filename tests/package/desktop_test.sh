#!/usr/bin/env bash
# The desktop entry as a desktop uses it: desktop-file-validate finds nothing
# to say; its "Play without sound" action starts the show with no sound
# device opened; the window's class is the entry's StartupWMClass and its
# icon (_NET_WM_ICON) is the forge's 64-pixel icon, pixel for pixel; the
# icons come at every size, transparent around the letter, and as an SVG.
# Usage: desktop_test.sh PROGRAM SOURCE_DIR ICON_DIR
set -uo pipefail
QV_BIN=$1
entry=$2/package/quorvane.desktop
icons=$3
source "$2/tests/shell/x_session.sh"
WORK_DIR=$(mktemp -d)
trap stop_session EXIT

report=$(desktop-file-validate "$entry" 2>&1) || fail "desktop-file-validate: $report"
[[ -z $report ]] || fail "desktop-file-validate: $report"

# key GROUP KEY: the value of KEY in the entry's group GROUP.
key() { awk -v group="[$1]" -v key="$2" '/^\[/ {in_group = ($0 == group)} in_group && index($0, key "=") == 1 {print substr($0, length(key) + 2)}' "$entry"; }
[[ $(key 'Desktop Entry' Actions) == *nosound* ]] || fail "no nosound action in Actions=$(key 'Desktop Entry' Actions)"
[[ $(key 'Desktop Action nosound' Name) == 'Play without sound' ]] || fail "action name: $(key 'Desktop Action nosound' Name)"
action=$(key 'Desktop Action nosound' Exec)
[[ $action == 'quorvane nosound' ]] || fail "action Exec=$action"
wm_class=$(key 'Desktop Entry' StartupWMClass)
[[ -n $wm_class ]] || fail "no StartupWMClass"

for size in 16 24 32 48 64 128 256 512; do
  icon=$icons/$size.png
  [[ $(identify -format '%wx%h %A' "$icon") == "${size}x${size} True" ]] || fail "$icon: $(identify -format '%wx%h %A' "$icon")"
  last=$((size - 1))
  corners=$(convert "$icon" -format "%[fx:p{0,0}.a+p{$last,0}.a+p{0,$last}.a+p{$last,$last}.a]" info:)
  [[ $corners == 0 ]] || fail "$icon: the corners are not transparent (alpha sum $corners)"
  [[ $(convert "$icon" -alpha extract -format '%[fx:maxima]' info:) == 1 ]] || fail "$icon: no opaque ink"
done

# The scalable icon, drawn by Chromium: 256 x 256, transparent around the
# letter, and the same letter where the 256-pixel icon has it (the alpha
# channels differ by less than 0.15 on average).
svg_shot=$WORK_DIR/svg.png
timeout 120 "${QV_CHROMIUM:-chromium}" --headless --disable-gpu --no-sandbox --hide-scrollbars \
  --user-data-dir="$WORK_DIR/chromium" --window-size=256,256 --default-background-color=00000000 \
  --screenshot="$svg_shot" "file://$icons/quorvane.svg" >/dev/null 2>&1
[[ -s $svg_shot ]] || fail "Chromium drew nothing of $icons/quorvane.svg"
corners=$(convert "$svg_shot" -format '%[fx:p{0,0}.a+p{255,0}.a+p{0,255}.a+p{255,255}.a]' info:)
[[ $corners == 0 ]] || fail "quorvane.svg: the corners are not transparent (alpha sum $corners)"
apart=$(compare -metric MAE \( "$svg_shot" -alpha extract \) \( "$icons/256.png" -alpha extract \) null: 2>&1 |
  sed 's/.*(\(.*\))/\1/')
awk -v d="$apart" 'BEGIN {exit !(d < 0.15)}' || fail "quorvane.svg differs from 256.png by $apart (alpha, mean)"

use_show_data
start_xvfb
cd "$WORK_DIR" || exit 1
export SDL_AUDIODRIVER=disk SDL_DISKAUDIOFILE="$WORK_DIR/audio.raw"
# The action's command, with the program's path for its name.
read -r -a words <<<"$action"
start_show "${words[@]:1}"
window=$(wait_for main_window 30) || fail "the action opened no window; stderr: $(cat "$WORK_DIR/stderr")"
wait_for clock_running 60 >/dev/null || fail "the show did not start"
class=$(xprop -id "$window" WM_CLASS)
[[ $class == "WM_CLASS(STRING) = \"$wm_class\", \"$wm_class\"" ]] || fail "window class: $class, StartupWMClass=$wm_class"

# _NET_WM_ICON: width, height, then one ARGB word per pixel.
xprop -id "$window" -notype -f _NET_WM_ICON 32c _NET_WM_ICON | sed 's/^[^=]*= //; s/, /\n/g' >got.txt
convert "$icons/64.png" -depth 8 txt:- | awk -F'[(),]' 'NR > 1 {printf "%.0f\n", ((($6 * 256 + $3) * 256 + $4) * 256 + $5)}' >pixels.txt
printf '64\n64\n' | cat - pixels.txt >want.txt
cmp -s got.txt want.txt || fail "the window's icon is not the 64-pixel icon: $(diff got.txt want.txt | head -n 5)"

send_keys "$window" space
dismiss_box_and_expect 0
[[ -e $WORK_DIR/audio.raw ]] && fail "Play without sound opened the sound device"
echo "desktop test passed"
