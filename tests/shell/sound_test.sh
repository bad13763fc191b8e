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
