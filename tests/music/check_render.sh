#!/usr/bin/env bash
# Renders the forged module with openmpt123 and measures it with sox:
# no clipping, loudness per section following the plan of the piece, and
# no gap of silence anywhere.
set -euo pipefail
forge=$1
work=$2
rm -rf "$work"
mkdir -p "$work"
"$forge" "$work"
openmpt123 --quiet --render --force --samplerate 44100 "$work/qvane.mod"
wav="$work/qvane.mod.wav"
fail() { echo "FAIL: $*" >&2; exit 1; }

# "stats" prints one line per measure; the first number is over both channels.
measure() {  # measure START END -> "rms peak" in dB
  sox -V1 "$wav" -n trim "$1" "=$2" stats 2>&1 |
    awk '/^RMS lev dB/ { r = $4 } /^Pk lev dB/ { p = $4 } END { print r, p }'
}

read -r _ peak < <(measure 0 400)
echo "whole piece: peak $peak dBFS"
awk -v p="$peak" 'BEGIN { exit !(p < 0) }' || fail "peak $peak dBFS clips"

# The show's sections at 60 ticks per second, each window kept 0.3 s inside
# its section so that a part change a little early or late does not leak
# into the neighbour's figure. The ending is what follows the show's frozen frame
# (321.73 s) until the loop: the last chord's pad, swelling back softly.
declare -A rms
while read -r name start end; do
  read -r level _ < <(measure "$start" "$end")
  rms[$name]=$level
  printf '%-10s %7.2f..%7.2f s  RMS %s dB\n' "$name" "$start" "$end" "$level"
done <<'SECTIONS'
intro       0.3  10.28
landscape  10.88 96.03
twirl     100.2  121.1
grid      121.7  165.27
tunnel    165.87 210.27
water     210.87 270.27
space     270.87 321.43
ending    322.03 326.2
SECTIONS

# louder A B DB: section A must be at least DB decibels louder than B.
louder() {
  awk -v a="${rms[$1]}" -v b="${rms[$2]}" -v d="$3" 'BEGIN { exit !(a - b >= d) }' ||
    fail "$1 (${rms[$1]} dB) should be at least $3 dB louder than $2 (${rms[$2]} dB)"
}
louder landscape intro 6     # the quiet intro opens into the main theme
louder grid twirl 0.5        # the groove grows
louder tunnel grid 0.5       # the driving part is the loudest groove
louder tunnel water 4        # water is calm
louder grid water 3
louder space water 4         # the finale rises again
louder space ending 4        # and the ending falls away

# sox's silence effect with below-periods -1 cuts every stretch of at least
# 1 s quieter than -50 dBFS; if nothing but the fade-in at the very start
# is cut, the piece has no such gap.
sox -V1 "$wav" "$work/gapless.wav" silence 1 0.01 -50d -1 1.0 -50d
full=$(soxi -V1 -D "$wav")
kept=$(soxi -V1 -D "$work/gapless.wav")
echo "length $full s, without gaps of silence $kept s"
awk -v f="$full" -v k="$kept" 'BEGIN { exit !(f - k < 0.5) }' || fail "a silence of 1 s or more"
