#!/usr/bin/env bash
# Whether the music a live show played from a later tick starts exactly
# where the show does: from sample TICK x 735 of the song, sample for sample
# as openmpt123 renders the whole song (at the show's stereo separation).
# AUDIO is what SDL's disk audio driver wrote (16-bit stereo at 44100 Hz),
# silence until the music starts; the played sound is located in the render
# by the best alignment of its first 2000 samples within a second either
# way, which must be that sample exactly.
# Usage: music_start.sh AUDIO MODULE TICK
set -uo pipefail
audio=$1
module=$2
tick=$3
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cp "$module" "$work/song.mod"
seconds=$(((tick + 59) / 60 + 3))
openmpt123 --quiet --render --force --samplerate 44100 --no-float --dither 0 --stereo 50 --end-time "$seconds" \
  --output-type raw "$work/song.mod" >/dev/null 2>&1 || { echo "music_start: openmpt123 could not render" >&2; exit 1; }
# One line per stereo sample: the capture from its first sound on (half a
# second), the render whole.
od -An -v -t d2 -w4 "$audio" | awk 'NF == 2 && ($1 != 0 || $2 != 0) { on = 1 } on' | head -n 22050 >"$work/played.txt"
od -An -v -t d2 -w4 "$work/song.mod.raw" >"$work/rendered.txt"
if [[ $(wc -l <"$work/played.txt") -ne 22050 ]]; then
  echo "music_start: less than half a second of music" >&2
  exit 1
fi
read -r offset expected music < <(awk -v start=$((tick * 735)) '
  NR == FNR { pl[NR - 1] = $1; pr[NR - 1] = $2; n = NR; next }
  { rl[FNR - 1] = $1; rr[FNR - 1] = $2; m = FNR }
  END {
    # Where the render first sounds from the start sample on.
    for (expected = start; expected < m && rl[expected] == 0 && rr[expected] == 0; ++expected) {}
    # The alignment with the least absolute difference, abandoning an offset
    # as soon as it is worse than the best so far.
    best = -1; bestSum = -1
    for (o = start - 44100; o <= start + 44100 && o + n <= m; ++o) {
      sum = 0
      for (i = 0; i < 2000 && (bestSum < 0 || sum < bestSum); ++i) {
        d = pl[i] - rl[o + i]; sum += d < 0 ? -d : d
        d = pr[i] - rr[o + i]; sum += d < 0 ? -d : d
      }
      if (bestSum < 0 || sum < bestSum) { bestSum = sum; best = o }
    }
    worst = 0
    for (i = 0; i < n; ++i) {
      d = pl[i] - rl[best + i]; if (d < 0) d = -d; if (d > worst) worst = d
      d = pr[i] - rr[best + i]; if (d < 0) d = -d; if (d > worst) worst = d
    }
    print best, expected, worst
  }' "$work/played.txt" "$work/rendered.txt")
echo "--from $tick: the played sound is the render from sample $offset (expected $expected), samples differ by up to $music"
if [[ $offset -ne $expected ]]; then
  echo "--from $tick: the music starts at sample $offset of the song, not $expected" >&2
  exit 1
fi
if [[ $music -gt 2 ]]; then
  echo "--from $tick: the music is not the song from its sample $expected (samples differ by up to $music)" >&2
  exit 1
fi
