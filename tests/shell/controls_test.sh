#!/usr/bin/env bash
# "--controls" under a real X server: the keys pause, seek and step, the
# window's title names the tick on screen, and the picture after every seek
# and step is the one --shot draws for that tick (the window and the PNG
# writer widen 5- and 6-bit channels each their own way: a step or two).
# The twirl (from tick 5994) draws each frame from its tick alone, so the
# live picture of a plain pause is --shot's too. Then the close box ends the
# player with its report, and a seek with sound plays the song from the new
# tick's sample, as openmpt123 renders it.
# Usage: controls_test.sh PROGRAM CLOSE_WINDOW_TOOL
set -uo pipefail
QV_BIN=$1
CLOSE_WINDOW=$2
source "$(dirname "$0")/x_session.sh"
# Room for --scale 2; the full screen at the whole factor 2 puts the picture
# at (210, 120).
start_xvfb 1700x1200x24
WORK_DIR=$(mktemp -d)
use_show_data
cd "$WORK_DIR" || exit 1

# The player's window: its class (the title changes with the tick).
player_window() { xwininfo -root -tree | awk '/"ORVA\."/ {print $1; exit}'; }
title_of() { LC_ALL=C.UTF-8 xprop -id "$window" _NET_WM_NAME 2>/dev/null | sed -n 's/^_NET_WM_NAME(UTF8_STRING) = "\(.*\)"$/\1/p'; }
# differing IMAGE IMAGE FUZZ: the number of pixels that differ.
differing() { compare -metric AE -fuzz "$3" "$1" "$2" null: 2>&1; }
tick_of() { sed -n 's/.*(tick \([0-9]*\)).*/\1/p' <<<"$1"; }

# wait_title PATTERN: polls the title until it matches (an extended regular
# expression); prints it.
wait_title() {
  local title
  for _ in $(seq 100); do
    title=$(title_of)
    if [[ $title =~ $1 ]]; then
      echo "$title"
      return 0
    fi
    sleep 0.1
  done
  echo "$title"
  return 1
}

# press KEY TICK: sends the key and expects the title to name TICK, paused,
# and the client area to be --shot's picture of it.
declare -A wanted_shots
press() {
  local key=$1 tick=$2 title
  send_keys "$window" "$key"
  title=$(wait_title "^Quorvane — [0-9]+:[0-9]{2}\.[0-9]{2} \(tick $tick\), paused$") ||
    fail "$key: the title is \"$title\", not tick $tick, paused"
  sleep 0.3
  import -window "$window" "key-$tick.png" || fail "$key: screenshot"
  wanted_shots[$tick]=$key
}

start_show --controls --from 6000 nosound
window=$(wait_for player_window 30) || fail "no window; stderr: $(cat "$WORK_DIR/stderr")"
# The player runs the whole show headless before it starts: minutes under
# ThreadSanitizer on a busy machine.
wait_for clock_running 600 >/dev/null || fail "the player did not start; stderr: $(cat "$WORK_DIR/stderr")"
title=$(wait_title '^Quorvane — [0-9]+:[0-9]{2}\.[0-9]{2} \(tick [0-9]+\)$') || fail "playing: title \"$title\""
sleep 0.5
send_keys "$window" space
title=$(wait_title ', paused$') || fail "Space does not pause: title \"$title\""
paused=$(tick_of "$title")
(( paused >= 6000 && paused < 7284 )) || fail "paused at tick $paused, not in the twirl after 6000"
sleep 0.3
import -window "$window" "key-$paused.png" || fail "screenshot after the pause"
wanted_shots[$paused]=space
sleep 0.5
[[ $(title_of) == "$title" ]] || fail "the paused title moved on: $(title_of)"

press Right $((paused + 300))
press shift+Left $((paused + 240))
press Next 7284                      # Page Down: the warp's start
press Left 6984                      # back over the boundary into the twirl
press period 6985
press period 6986
press comma 6985
press Prior 5780                     # Page Up from the twirl: the show title's start
press Home 0
press shift+Right 60
# Other keys do nothing.
send_keys "$window" a Return F1
sleep 0.5
[[ $(tick_of "$(title_of)") == 60 ]] || fail "another key moved the player: $(title_of)"
kill -0 "$SHOW_PID" 2>/dev/null || fail "another key ended the player"

env -u DISPLAY "$QV_BIN" --shot shots "${!wanted_shots[@]}" || fail "--shot"
for tick in "${!wanted_shots[@]}"; do
  [[ -f key-$tick.png ]] || fail "no screenshot for tick $tick"
  [[ $(differing "key-$tick.png" "shots/$tick.png" 2%) == 0 ]] ||
    fail "${wanted_shots[$tick]}: the window is not --shot's picture of tick $tick"
done

# Playing again: the title runs on without ", paused".
send_keys "$window" space
title=$(wait_title '^Quorvane — [0-9:.]+ \(tick [0-9]+\)$') || fail "Space does not resume: \"$title\""
sleep 1
(( $(tick_of "$(title_of)") > 60 )) || fail "the title does not follow the play: $(title_of)"
"$CLOSE_WINDOW" "$window" || fail "close request"
dismiss_box_and_expect 0
grep -q '^aVERAGE:[0-9.]* fPS$' "$WORK_DIR/stderr" || fail "report: $(cat "$WORK_DIR/stderr")"
expect_clean_stderr

# QV_CONTROLS_PART=keys (the ThreadSanitizer build): only the part above.
if [[ ${QV_CONTROLS_PART:-} == keys ]]; then
  echo "controls test passed (keys only): ${#wanted_shots[@]} moments equal to --shot"
  exit 0
fi

# The show's end: frozen, paused, the keys still work; Escape ends it.
start_show --controls --from 19200 nosound
window=$(wait_for player_window 30) || fail "end: no window; stderr: $(cat "$WORK_DIR/stderr")"
title=$(wait_title '\(tick 19304\), paused$') || fail "the end does not pause at tick 19304: \"$title\""
press comma 19303
send_keys "$window" Escape
dismiss_box_and_expect 0
env -u DISPLAY "$QV_BIN" --shot shots 19303 || fail "--shot 19303"
[[ $(differing key-19303.png shots/19303.png 2%) == 0 ]] || fail "comma at the end: not --shot's tick 19303"

# With --scale 2 and --gentle: a step shows --shot's picture, every pixel
# doubled; with --fullscreen (doubled in the middle of the screen) likewise.
start_show --controls --scale 2 --gentle --from 6000 nosound
window=$(wait_for player_window 30) || fail "--scale 2: no window; stderr: $(cat "$WORK_DIR/stderr")"
wait_title '\(tick [0-9]+\)$' >/dev/null || fail "--scale 2: the player does not play"
send_keys "$window" period
title=$(wait_title ', paused$') || fail "--scale 2: period does not step: \"$title\""
step=$(tick_of "$title")
sleep 0.3
import -window "$window" scaled.png || fail "--scale 2: screenshot"
send_keys "$window" q
dismiss_box_and_expect 0
start_show --controls --fullscreen --from 6000 nosound
window=$(wait_for player_window 30) || fail "--fullscreen: no window; stderr: $(cat "$WORK_DIR/stderr")"
wait_title '\(tick [0-9]+\)$' >/dev/null || fail "--fullscreen: the player does not play"
send_keys "$window" space
title=$(wait_title ', paused$') || fail "--fullscreen: Space does not pause"
press Home 0
mv key-0.png full.png
send_keys "$window" Escape
dismiss_box_and_expect 0
env -u DISPLAY "$QV_BIN" --shot shots "$step" 0 || fail "--shot"
convert scaled.png -sample 50% scaled-shrunk.png
[[ $(differing scaled-shrunk.png "shots/$step.png" 2%) == 0 ]] || fail "--scale 2: not --shot's tick $step doubled"
convert full.png -crop 1280x960+210+120 +repage -sample 50% full-picture.png
[[ $(differing full-picture.png shots/0.png 2%) == 0 ]] || fail "--fullscreen: not --shot's tick 0 in the middle"

# The music from the first moment on, and after a seek: paused (the device
# plays silence), moved forward
# to the show title's start, played; paused, moved back to the landscape's
# start, played. What follows each silence is the song from that tick's
# sample on (5780 x 735, then 635 x 735).
ln -s "$QV_DATA/qvane.mod" . || fail "no module"
SDL_AUDIODRIVER=disk SDL_DISKAUDIOFILE="$WORK_DIR/audio.raw" start_show --controls --from 700
window=$(wait_for player_window 30) || fail "sound: no window; stderr: $(cat "$WORK_DIR/stderr")"
wait_for clock_running 120 >/dev/null || fail "sound: the player did not start"
sleep 1
for move in Next:5780 Prior:635; do
  send_keys "$window" space
  wait_title ', paused$' >/dev/null || fail "sound: Space does not pause"
  sleep 0.7
  send_keys "$window" "${move%:*}"
  wait_title "\\(tick ${move#*:}\\), paused\$" >/dev/null || fail "sound: ${move%:*} does not go to ${move#*:}"
  send_keys "$window" space
  sleep 1.5
done
send_keys "$window" q
dismiss_box_and_expect 0
# Where each stretch of a quarter second of silence or more has lasted that
# long, in stereo samples: the last three are the player's preparation (the
# music then starts at tick 700's sample) and the pauses before the moves.
mapfile -t silences < <(od -An -v -t d2 -w4 audio.raw | awk '
  $1 == 0 && $2 == 0 { if (++zeros == 11025) print NR; next }
  { zeros = 0 }')
(( ${#silences[@]} >= 3 )) || fail "sound: no silence before the start and while paused"
tail -c +$(( silences[-3] * 4 + 1 )) audio.raw > start.raw
"$(dirname "$0")/music_start.sh" start.raw "$QV_DATA/qvane.mod" 700 ||
  fail "sound: the music at the player's start is not the song from tick 700's sample"
tail -c +$(( silences[-2] * 4 + 1 )) audio.raw > forward.raw
tail -c +$(( silences[-1] * 4 + 1 )) audio.raw > back.raw
"$(dirname "$0")/music_start.sh" forward.raw "$QV_DATA/qvane.mod" 5780 ||
  fail "sound: the music after the seek forward is not the song from tick 5780's sample"
"$(dirname "$0")/music_start.sh" back.raw "$QV_DATA/qvane.mod" 635 ||
  fail "sound: the music after the seek back is not the song from tick 635's sample"
echo "controls test passed: ${#wanted_shots[@]} moments equal to --shot"
