#!/usr/bin/env bash
# The capture (--render) against programs we did not write: ffprobe and
# ffmpeg decode a short lossless .mkv whose frames must equal the --shot
# pictures of the same ticks and whose sound must match openmpt123's
# rendering of the same span; a short .mp4 is tagged BT.709 and decodes
# close to the --shot frame; a stop signal leaves a playable file whose
# picture and sound are equally long; usage errors exit 2; a missing or
# failing ffmpeg exits 6 and leaves no file behind (and an older file of the
# same name untouched).
# Usage: render_test.sh PROGRAM
set -uo pipefail
QV_BIN=$1
source "$(dirname "$0")/x_session.sh"
WORK_DIR=$(mktemp -d)
trap stop_session EXIT
cd "$WORK_DIR" || exit 1
for tool in ffmpeg ffprobe openmpt123 convert python3; do
  command -v "$tool" >/dev/null || { echo "SKIP: $tool is not installed (scripts/setup installs it)"; exit 77; }
done

# Usage errors, before any data is read.
for arguments in 'show.avi' 'show' 'odd.mp4 --size 641x480'; do
  # shellcheck disable=SC2086
  "$QV_BIN" --render $arguments 2>stderr
  code=$?
  [[ $code -eq 2 ]] || fail "--render $arguments: exit code $code"
done
"$QV_BIN" --render show.avi 2>stderr
grep -q 'must end in \.mp4 (H\.264 + AAC) or \.mkv (lossless FFV1 + FLAC)' stderr || fail "bad extension: $(cat stderr)"

# The show's data without its module: a start-up failure naming the file.
use_show_data
"$QV_BIN" --render nothing.mkv --to 10 2>stderr
code=$?
[[ $code -eq 6 ]] || fail "without the module: exit code $code"
grep -qF "cannot open module file $PWD/qvane.mod: No such file or directory" stderr || fail "without the module: $(cat stderr)"
ln -s "$QV_DATA/qvane.mod" .
FROM=545 # the title, into the landscape at 635
TO=724
FRAMES=$((TO - FROM + 1))

# No ffmpeg on the PATH.
mkdir empty-path
PATH=$WORK_DIR/empty-path "$QV_BIN" --render nothing.mkv --to 10 2>stderr
code=$?
[[ $code -eq 6 ]] || fail "without ffmpeg: exit code $code"
grep -q 'ffmpeg was not found on the PATH' stderr || fail "without ffmpeg: $(cat stderr)"

# An encoder that fails: the message says so, no file is left, and an older
# file of that name is kept. The odd name reaches it as one plain path.
mkdir fake-bin
cat >fake-bin/ffmpeg <<'EOF'
#!/bin/sh
printf '%s\n' "$@" >"$(dirname "$0")/arguments"
echo "fake ffmpeg: refusing" >&2
exit 1
EOF
chmod +x fake-bin/ffmpeg
echo old >'-kept; x.mkv'
PATH=$WORK_DIR/fake-bin:$PATH "$QV_BIN" --render '-kept; x.mkv' --to 10 2>stderr
code=$?
[[ $code -eq 6 ]] || fail "failing encoder: exit code $code"
grep -q 'ffmpeg failed: fake ffmpeg: refusing (it ended with exit status 1)' stderr || fail "failing encoder: $(cat stderr)"
[[ $(cat -- '-kept; x.mkv') == old ]] || fail "failing encoder: the older file was changed"
[[ $(tail -n 1 fake-bin/arguments) == file:./.-kept\;\ x.mkv.part* ]] ||
  fail "failing encoder: output argument $(tail -n 1 fake-bin/arguments)"
[[ -z $(find . -maxdepth 1 -name '.*part*') ]] || fail "failing encoder: a part file was left"

# The lossless capture.
"$QV_BIN" --render capture.mkv --from $FROM --to $TO 2>stderr || fail "render: $(cat stderr)"
grep -q "wrote capture.mkv: $FRAMES frames (ticks $FROM..$TO, 0:03.00 at 60 fps), 640x480, 48 kHz stereo, in .* of it for the frames, [0-9]* per second)$" stderr ||
  fail "summary: $(cat stderr)"
# probe STREAM ENTRIES [OPTION]: the entries' values on one line.
probe() {
  ffprobe -v error ${3:-} -select_streams "$1" -show_entries "$2" -of default=noprint_wrappers=1:nokey=1 capture.mkv |
    tr '\n' ' '
}
[[ $(probe v stream=nb_read_frames -count_frames) == "$FRAMES " ]] || fail "frames: $(probe v stream=nb_read_frames -count_frames)"
[[ $(probe v stream=codec_name,width,height,r_frame_rate) == 'ffv1 640 480 60/1 ' ]] ||
  fail "video stream: $(probe v stream=codec_name,width,height,r_frame_rate)"
[[ $(probe a stream=codec_name,sample_rate,channels) == 'flac 48000 2 ' ]] ||
  fail "audio stream: $(probe a stream=codec_name,sample_rate,channels)"
ffmpeg -v error -i capture.mkv -map 0:a -f s16le ours.raw || fail "cannot decode the sound"
[[ $(stat -c %s ours.raw) -eq $((FRAMES * 800 * 4)) ]] || fail "sound: $(stat -c %s ours.raw) bytes"

env -u DISPLAY "$QV_BIN" --shot shots $FROM 635 $TO >/dev/null || fail "--shot"
for tick in $FROM 635 $TO; do
  ffmpeg -v error -i capture.mkv -vf "select=eq(n\,$((tick - FROM)))" -frames:v 1 -f rawvideo -pix_fmt rgb24 \
    "video-$tick.rgb" || fail "cannot decode frame $tick"
  convert "shots/$tick.png" "rgb:shot-$tick.rgb" || fail "cannot read shots/$tick.png"
  cmp -s "video-$tick.rgb" "shot-$tick.rgb" || fail "the frame after tick $tick differs from --shot $tick"
done

# The .mp4: we hand H.264 its BT.709 4:2:0 pictures ourselves, so ffmpeg's
# decoding of a frame by the file's tags must come close to the --shot frame.
"$QV_BIN" --render capture.mp4 --from $FROM --to 635 2>stderr || fail "render .mp4: $(cat stderr)"
[[ $(ffprobe -v error -select_streams v -show_entries stream=codec_name,pix_fmt,color_space,color_range \
  -of default=noprint_wrappers=1:nokey=1 capture.mp4 | tr '\n' ' ') == 'h264 yuv420p tv bt709 ' ]] ||
  fail ".mp4 video stream: $(ffprobe -v error -select_streams v -show_entries stream -of compact capture.mp4)"
psnr=$(ffmpeg -hide_banner -nostdin -i capture.mp4 -i shots/635.png -lavfi \
  "[0:v]select=eq(n\,$((635 - FROM))),scale=in_color_matrix=bt709:in_range=tv,format=gbrp[a];[1:v]format=gbrp[b];[a][b]psnr" \
  -f null - 2>&1 | sed -n 's/.*PSNR.* average:\([0-9.]*\).*/\1/p')
echo ".mp4 frame after tick 635 against --shot: PSNR $psnr dB"
[[ -n $psnr ]] && awk -v p="$psnr" 'BEGIN { exit !(p >= 30) }' || fail ".mp4 frame after tick 635: PSNR ${psnr:-unknown}"

# openmpt123 from the start at the show's stereo separation (a seek lands on
# a row, not on a sample), cut at the span's first sample.
openmpt123 --batch --quiet --no-float --stereo 50 --samplerate 48000 --end-time $((TO / 60 + 2)) -o reference.wav --force \
  "$QV_DATA/qvane.mod" >/dev/null || fail "openmpt123"
ffmpeg -v error -i reference.wav -af "atrim=start_sample=$((FROM * 800)):end_sample=$(((TO + 1) * 800))" \
  -f s16le reference.raw || fail "cannot cut the reference"
python3 - ours.raw reference.raw <<'EOF' || fail "the sound does not match openmpt123's"
import array, math, sys
ours, reference = (array.array("h", open(name, "rb").read()) for name in sys.argv[1:3])
assert len(ours) == len(reference), f"{len(ours)} samples against {len(reference)}"
energy = sum(x * x for x in reference)
difference = sum((x - y) ** 2 for x, y in zip(ours, reference))
correlation = sum(x * y for x, y in zip(ours, reference)) / math.sqrt(energy * sum(x * x for x in ours))
print(f"sound against openmpt123: correlation {correlation:.6f}, relative difference {math.sqrt(difference / energy):.6f}")
assert energy > 0 and correlation > 0.999 and difference < 1e-4 * energy
EOF

# A stop signal in the middle: the capture ends in order, says so, and the
# file plays with as many frames as it says and sound just as long.
"$QV_BIN" --render stopped.mkv --to 100000 2>stderr &
SHOW_PID=$!
for _ in $(seq 300); do
  [[ -n $(find . -maxdepth 1 -name '.stopped.mkv.part*' -size +100k) ]] && break
  sleep 0.1
done
kill -TERM "$SHOW_PID"
wait "$SHOW_PID"
code=$?
SHOW_PID=
[[ $code -eq 143 ]] || fail "stopped: exit code $code; $(cat stderr)"
frames=$(sed -n 's/.*stopped by SIGTERM: stopped.mkv holds the first \([0-9]*\) of 100001 frames.*plays to there$/\1/p' stderr)
[[ -n $frames && $frames -gt 0 ]] || fail "stopped: $(cat stderr)"
[[ $(ffprobe -v error -count_frames -select_streams v -show_entries stream=nb_read_frames -of csv=p=0 stopped.mkv) == "$frames" ]] ||
  fail "stopped: the file does not hold $frames frames"
ffmpeg -v error -i stopped.mkv -map 0:a -f s16le stopped.raw || fail "stopped: cannot decode the sound"
[[ $(stat -c %s stopped.raw) -eq $((frames * 800 * 4)) ]] || fail "stopped: sound of $(stat -c %s stopped.raw) bytes"
[[ -z $(find . -maxdepth 1 -name '.*part*') ]] || fail "stopped: a part file was left"
echo "render test passed"
