#!/usr/bin/env bash
# The capture (--render) when the encoder fails: stand-ins for ffmpeg placed
# first on the PATH (one that exits at once, one that stops reading and stays
# alive, one that reads only the picture pipe) and the real ffmpeg writing to
# a full file system must each end the capture promptly with exit 6, a
# message naming the cause, no part file left and an older file of the same
# name kept. A capture killed hard leaves its part file behind; the next
# capture into the folder removes it (and only it) and says so.
# Usage: render_failures_test.sh PROGRAM
set -uo pipefail
QV_BIN=$1
source "$(dirname "$0")/x_session.sh"
WORK_DIR=$(mktemp -d)
trap 'umount "$WORK_DIR/small" 2>/dev/null; stop_session' EXIT
cd "$WORK_DIR" || exit 1
for tool in ffmpeg ffprobe; do
  command -v "$tool" >/dev/null || { echo "SKIP: $tool is not installed (scripts/setup installs it)"; exit 77; }
done
use_show_data
ln -s "$QV_DATA/qvane.mod" .

# stand_in NAME SCRIPT: a directory NAME holding an executable "ffmpeg".
stand_in() {
  mkdir "$1"
  printf '#!/bin/sh\n%s\n' "$2" >"$1/ffmpeg"
  chmod +x "$1/ffmpeg"
}
stand_in exits 'echo "stand-in: cannot open the output" >&2; exit 1'
# Takes about two pictures, then keeps both pipes open without reading. (The
# scripts' "$$" and "$0" are theirs.)
# shellcheck disable=SC2016
stand_in stalls 'echo $$ >"$(dirname "$0")/pid"; head -c 2500000 <&3 >/dev/null
echo "stand-in: stopped reading" >&2; exec sleep 100'
# shellcheck disable=SC2016
stand_in pictures-only 'echo $$ >"$(dirname "$0")/pid"; exec cat <&3 >/dev/null'

# expect_failure CASE PATH_DIR MESSAGE LIMIT [TARGET]: the capture into
# TARGET (kept.mkv; an older file of that name present) ends with exit 6
# within LIMIT seconds of its start (a guard against a hang: loading the show
# takes much of it on a busy machine; each case prints its time), says MESSAGE
# (or one of its lines, where the encoder may word the same cause in more than
# one way; a "*" stands for any text), keeps the older file and leaves no part file.
expect_failure() {
  local name=$1 dir=$2 message=$3 limit=$4 target=${5:-kept.mkv}
  echo old >"$target"
  local start=$SECONDS
  PATH=$dir:$PATH timeout 60 "$QV_BIN" --render "$target" --to 3000 2>stderr
  local code=$? took=$((SECONDS - start))
  [[ $code -eq 6 ]] || fail "$name: exit code $code; $(cat stderr)"
  local said accepted=0 line
  said=$(cat stderr)
  while IFS= read -r line; do
    # $line unquoted: a "*" in it stands for any text (a part file's number).
    [[ $said == *"ffmpeg failed: "$line"; its unfinished output was removed and $target was not written"* ]] && accepted=1
  done <<<"$message"
  [[ $accepted -eq 1 ]] || fail "$name: $said"
  ((took <= limit)) || fail "$name: took $took s"
  [[ $(cat "$target") == old ]] || fail "$name: the older file was changed"
  [[ -z $(find "$(dirname "$target")" -maxdepth 1 -name '.*part*') ]] || fail "$name: a part file was left"
  echo "$name: exit 6 after $took s: $(tail -n 1 stderr)"
}

expect_failure 'encoder that exits at once' "$WORK_DIR/exits" \
  'stand-in: cannot open the output (it ended with exit status 1)' 90
expect_failure 'encoder that stops reading' "$WORK_DIR/stalls" \
  'stand-in: stopped reading (it read nothing for 3 s)' 90
kill -0 "$(cat stalls/pid)" 2>/dev/null && fail "the stalled encoder still runs"
# Silent, so it has the full 10 s.
expect_failure 'encoder that reads only the pictures' "$WORK_DIR/pictures-only" \
  'it read nothing for 10 s' 90
kill -0 "$(cat pictures-only/pid)" 2>/dev/null && fail "the encoder that read only the pictures still runs"

# The real ffmpeg on a full file system of 1 MiB (a capture's first frames
# fill it). ffmpeg meets the full disk either in a write, and then stops
# reading, or in its buffered output's last flush as it closes the file, and
# then ends: the cause is named either way.
mkdir small
if mount -t tmpfs -o size=1m tmpfs small 2>/dev/null; then
  expect_failure 'ffmpeg on a full file system' "$WORK_DIR/no-stand-in" \
    "av_interleaved_write_frame(): No space left on device (it read nothing for 3 s)
Error closing file file:small/.full.mkv.part*: No space left on device (it ended with exit status 1)" 90 small/full.mkv
  umount small
else
  echo "SKIP (full file system): cannot mount a small tmpfs here (needs root or CAP_SYS_ADMIN)"
fi

# A capture killed hard leaves its part file; the next one removes it, and
# nothing else that looks alike: a living process's, another kind of file's,
# one without the leading dot, a directory.
"$QV_BIN" --render killed.mkv --to 100000 2>/dev/null &
SHOW_PID=$!
for _ in $(seq 300); do
  [[ -n $(find . -maxdepth 1 -name ".killed.mkv.part$SHOW_PID" -size +0) ]] && break
  sleep 0.1
done
kill -KILL "$SHOW_PID"
wait "$SHOW_PID" 2>/dev/null
leftover=.killed.mkv.part$SHOW_PID
[[ -f $leftover ]] || fail "killed: no part file $leftover"
lookalikes=(".alive.mkv.part$$" ".notes.txt.part$SHOW_PID" "killed.mkv.part$SHOW_PID" ".odd.MKV.part$SHOW_PID-x")
touch "${lookalikes[@]}"
mkdir ".folder.mkv.part$SHOW_PID"
SHOW_PID=
"$QV_BIN" --render after.mkv --to 5 2>stderr || fail "after the killed capture: $(cat stderr)"
[[ ! -e $leftover ]] || fail "killed: $leftover was not removed"
if [[ $(grep -c removed stderr) -ne 1 ]] ||
  ! grep -qx "quorvane --render: removed $leftover, left behind by a capture that was killed" stderr; then
  fail "killed: $(cat stderr)"
fi
for kept in "${lookalikes[@]}" ".folder.mkv.part${leftover##*part}"; do
  [[ -e $kept ]] || fail "killed: $kept was removed"
done
[[ $(ffprobe -v error -count_frames -select_streams v -show_entries stream=nb_read_frames -of csv=p=0 after.mkv) == 6 ]] ||
  fail "after the killed capture: after.mkv does not hold 6 frames"
echo "render failures test passed"
