#!/usr/bin/env bash
# The sound layer through SDL's disk audio driver, which writes the mixed
# output to a file: a small module written here must come out not silent, and
# a missing "qvane.mod" is a start-up failure with the sound error's text.
# Playing needs the forged data; without it that part is skipped.
# Usage: sound_test.sh PROGRAM WRITE_TEST_MODULE
set -uo pipefail
QV_BIN=$1
WRITE_MODULE=$2
source "$(dirname "$0")/x_session.sh"
start_xvfb
WORK_DIR=$(mktemp -d)
cd "$WORK_DIR" || exit 1
export SDL_AUDIODRIVER=disk
export SDL_DISKAUDIOFILE="$WORK_DIR/audio.raw"

# A missing module stops the start before any asset is read.
start_show
dismiss_box_and_expect 6
grep -q '^Midas Sound Error: .*qvane.mod' "$WORK_DIR/stderr" || fail "error text: $(cat "$WORK_DIR/stderr")"
[[ -e audio.raw ]] || fail "the sound layer did not open the audio device before loading the module"
rm -f audio.raw

# A qvane.mod that is no module says what it holds; one more line on stderr
# says that nosound plays without sound.
expect_module_refused() {
  local holds=$1
  start_show
  dismiss_box_and_expect 6
  grep -qxF "Midas Sound Error: invalid module $PWD/qvane.mod: $holds" "$WORK_DIR/stderr" ||
    fail "qvane.mod holding $holds: $(cat "$WORK_DIR/stderr")"
  grep -qx 'quorvane: the switch nosound plays the show without sound' "$WORK_DIR/stderr" ||
    fail "no word of nosound: $(cat "$WORK_DIR/stderr")"
}
: >qvane.mod
expect_module_refused "the file is empty"
printf 'Not a module at all,\njust a few lines of text.\n' >qvane.mod
expect_module_refused "text, not a tracker module"
convert -size 64x64 xc:blue png:qvane.mod
expect_module_refused "a PNG picture, not a tracker module"
convert -size 64x64 xc:blue pcx:qvane.mod
expect_module_refused "a PCX picture, not a tracker module"
rm -f qvane.mod audio.raw

# No audio device at all (ALSA without a configuration): the audio libraries'
# own complaints stay unsaid; the box's text and the line about nosound are
# all there is.
SDL_AUDIODRIVER=alsa ALSA_CONFIG_PATH="$WORK_DIR/no-alsa.conf" start_show
dismiss_box_and_expect 6
grep -q '^Midas Sound Error: ' "$WORK_DIR/stderr" || fail "no audio device: $(cat "$WORK_DIR/stderr")"
[[ $(grep -cv '^Midas Sound Error: \|^quorvane: the switch nosound plays the show without sound$' "$WORK_DIR/stderr") -eq 0 ]] ||
  fail "no audio device: more than the box and one line: $(cat "$WORK_DIR/stderr")"

use_show_data
"$WRITE_MODULE" qvane.mod || fail "writing the module"
start_show
window=$(wait_for main_window 30) || fail "no window: $(cat "$WORK_DIR/stderr")"
sleep 2
send_keys "$window" space
dismiss_box_and_expect 0
[[ -s audio.raw ]] || fail "no audio output"
# 16-bit stereo at 44100 Hz: the loudest sample must be well above silence.
peak=$(sox -t raw -r 44100 -e signed -b 16 -c 2 audio.raw -n stat 2>&1 | awk '/Maximum amplitude/ {print $3}')
awk -v p="$peak" 'BEGIN { exit !(p > 0.05) }' || fail "audio output is silent (peak $peak)"
echo "sound test passed (peak $peak)"
