#!/usr/bin/env bash
# Plays the show with the forged qvane.mod for a few seconds through SDL's
# disk audio driver (it writes the mixed output to a file) and checks that the
# output is not silent and as loud as openmpt123's render of the same opening.
# Usage: check_sound_path.sh PROGRAM DATA_DIR
set -uo pipefail
QV_BIN=$1
DATA_DIR=$2
source "$(dirname "$0")/../shell/x_session.sh"
start_xvfb
WORK_DIR=$(mktemp -d)
cd "$WORK_DIR" || exit 1
ln -s "$DATA_DIR/qvane.dat" "$DATA_DIR/qvane.mod" . || fail "no forged data in $DATA_DIR"
export SDL_AUDIODRIVER=disk
export SDL_DISKAUDIOFILE="$WORK_DIR/audio.raw"

start_show
window=$(wait_for main_window 30) || fail "no window: $(cat "$WORK_DIR/stderr")"
# The music starts with the show, after loading (slow on a busy machine).
wait_for clock_running 120 >/dev/null || fail "the show did not start: $(cat "$WORK_DIR/stderr")"
sleep 7
send_keys "$window" space
dismiss_box_and_expect 0
[[ -s audio.raw ]] || fail "no audio output"

# The device runs from before loading, so the capture starts with silence:
# measure from the music's first sound on, over six seconds of the intro.
sox -t raw -r 44100 -e signed -b 16 -c 2 audio.raw played.wav silence 1 0.01 0.5% trim 0 6 ||
  fail "sox on the capture"
openmpt123 --quiet --render --stereo 50 --end-time 8 qvane.mod >/dev/null 2>&1 || fail "openmpt123 render"
sox qvane.mod.wav rendered.wav silence 1 0.01 0.5% trim 0 6 || fail "sox on the render"
rms_db() { sox "$1" -n stats 2>&1 | awk '/RMS lev dB/ {print $4}'; }
played=$(rms_db played.wav)
rendered=$(rms_db rendered.wav)
echo "opening RMS: program $played dB, openmpt123 $rendered dB"
awk -v p="$played" 'BEGIN { exit !(p > -50) }' || fail "the program's output is silent ($played dB)"
awk -v p="$played" -v r="$rendered" 'BEGIN { d = p - r; if (d < 0) d = -d; exit !(d < 6) }' ||
  fail "the program plays at $played dB, openmpt123 at $rendered dB"
echo "sound path test passed"
