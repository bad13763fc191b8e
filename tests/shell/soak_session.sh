# Helpers for the tests that play the live show through to its own end with
# sound through SDL's disk audio driver and the show_times shim preloaded.
# Sourced after x_session.sh; expects SHOW_TIMES_SHIM (the shim's file).

# open_soak_session: Xvfb, and a work folder with the show's data and its
# module, entered; sets WORK_DIR.
open_soak_session() {
  start_xvfb
  WORK_DIR=$(mktemp -d)
  use_show_data
  cd "$WORK_DIR" || exit 1
  ln -s "$QV_DATA/qvane.mod" . || fail "no module"
}

# start_timed_show [OPTION ...]: the show with sound into $WORK_DIR/audio.raw
# and its times into $WORK_DIR/times; waits until its clock runs.
# SDL's disk driver sleeps a fixed time after each buffer it writes (23 ms
# for 1024 samples, 23.2 ms of sound), however long mixing and writing took:
# on a busy machine it falls behind the wall clock (seen: 266 s of sound in
# the show's 321.7 s, and with 10 ms barely ahead of it). With 5 ms it writes
# well ahead of the show (two to four times as fast), so the file holds the
# music at least up to the show's end.
start_timed_show() {
  SDL_AUDIODRIVER=disk SDL_DISKAUDIOFILE="$WORK_DIR/audio.raw" SDL_DISKAUDIODELAY=5 SHOW_TIMES="$WORK_DIR/times" \
    LD_PRELOAD="$SHOW_TIMES_SHIM" start_show "$@"
  wait_for main_window 60 >/dev/null || fail "no window; stderr: $(cat "$WORK_DIR/stderr")"
  wait_for clock_running 300 >/dev/null || fail "the show did not start; stderr: $(cat "$WORK_DIR/stderr")"
}

# The shim writes its times when the show's end asks for the report box.
times_written() { [[ -s $WORK_DIR/times ]] && echo yes; }

# event_time NAME: the time of the shim's first event NAME (clock, box).
event_time() { awk -v name="$1" '$1 == name { print $2; exit }' "$WORK_DIR/times"; }

# last_present_before_box: when the last view before the end was presented;
# the main thread notices the end right after presenting it.
last_present_before_box() { awk '$1 == "present" { last = $2 } $1 == "box" { print last; exit }' "$WORK_DIR/times"; }

# clock_ticks FROM TO: the ticks the clock counted from its last sleep at or
# before FROM to its first at or after TO (or its last sleep, if none came
# later), the ticks of wall time between the two, and the largest gap
# between the clock's count and the wall clock at any sleep in between. A
# gentle clock sleeps until its next tick, base + ceil((N + 1) x 1000 / 60) ms
# after N ticks: the time it sleeps until tells N. Prints "COUNTED WALL WORST".
clock_ticks() {
  awk -v from="$1" -v to="$2" '
    $1 == "clock" { base = $2 }
    $1 == "sleep" {
      n = int(($3 - base) * 60 + 0.5) - 1
      if ($2 <= from || !seen) { a = $2; na = n; seen = 1 }
      if (!after) { b = $2; nb = n; after = $2 >= to }
      if ($2 >= from && $2 <= to) { d = n - ($2 - base) * 60; if (d < 0) d = -d; if (d > worst) worst = d }
    }
    END { printf "%d %.2f %.2f\n", nb - na, (b - a) * 60, worst }
  ' "$WORK_DIR/times"
}

# presents_between FROM TO: the views presented in that span of wall time.
presents_between() { awk -v from="$1" -v to="$2" '$1 == "present" && $2 >= from && $2 < to { ++n } END { print n + 0 }' "$WORK_DIR/times"; }

# Resident memory of the program in kB.
resident_kb() { awk '/^VmRSS:/ { print $2 }' /proc/"$SHOW_PID"/status; }

# render_song: the whole song as openmpt123 renders it, at the show's stereo
# separation, into $WORK_DIR/qvane.mod.raw (16-bit stereo at 44.1 kHz).
render_song() {
  openmpt123 --quiet --render --force --samplerate 44100 --no-float --dither 0 --stereo 50 \
    --output-type raw "$WORK_DIR/qvane.mod" >/dev/null 2>&1
}

# first_sound_byte FILE [SKIP]: the offset of the first byte that is not zero
# at or after byte SKIP (0 unless given), or nothing when all are zero.
first_sound_byte() {
  local skip=${2:-0} at
  at=$(tail -c +$((skip + 1)) "$1" | cmp - /dev/zero 2>/dev/null | sed -n 's/.* byte \([0-9]*\),.*/\1/p')
  [[ -n $at ]] && echo $((skip + at - 1))
}

# last_sound_end FILE: the offset just past the last byte that is not zero
# within the file's last 10 s of sound (the driver writes silence from the
# music's stop until the device closes).
last_sound_end() {
  local size tail_bytes=$((10 * 44100 * 4)) last
  size=$(stat -c %s "$1")
  ((tail_bytes > size)) && tail_bytes=$size
  last=$(tail -c "$tail_bytes" "$1" | od -An -v -tu4 -w4 | awk '$1 != 0 { last = NR } END { print last + 0 }')
  echo $((size - tail_bytes + last * 4))
}

# first_loud_frame FILE FROM_FRAME: the first frame at or after FROM_FRAME
# with a channel at 1000 or more in size, within 60 s of its first sound.
# Where a song begins, its samples hover around zero, and a sample that the
# player rounds one way and openmpt123 the other moves the first that is not
# zero; a loud one stays where it is.
first_loud_frame() {
  local sound loud
  sound=$(first_sound_byte "$1" $(($2 * 4))) || return 1
  sound=$((sound / 4))
  # awk stops at the frame, and the pipe's writers end on a broken pipe:
  # what it printed is the answer, not the pipe's status.
  loud=$(tail -c +$((sound * 4 + 1)) "$1" | head -c $((60 * 44100 * 4)) | od -An -v -td2 -w4 |
    awk -v at="$sound" '$1 >= 1000 || $1 <= -1000 || $2 >= 1000 || $2 <= -1000 { print at + NR - 1; exit }')
  [[ -n $loud ]] && echo "$loud"
}

# frames FILE FIRST COUNT: COUNT frames from frame FIRST, one line each.
frames() { tail -c +$(($2 * 4 + 1)) "$1" | head -c $(($3 * 4)) | od -An -v -td2 -w4; }

# check_music START_TICK LEAST_SECONDS: the captured sound is the song as
# rendered from the sample at START_TICK on (each tick is 735 samples) for
# LEAST_SECONDS (or as far as the render goes), less the driver's buffer at
# the end (1024 samples), sample for sample within 2 (as the --from test
# allows). The two are aligned at their first loud frame, give or take the
# 2 frames that match best over the next 0.1 s. A gap or a repeat anywhere
# shifts the rest of the sound and fails the comparison. Prints what it
# found; sets MUSIC_SECONDS.
check_music() {
  local start=$(($1 * 735)) least=$2 loud rendered_loud shift played length rendered_length worst
  loud=$(first_loud_frame "$WORK_DIR/audio.raw" 0) || fail "the captured sound is silent"
  rendered_loud=$(first_loud_frame "$WORK_DIR/qvane.mod.raw" "$start") || fail "the render is silent"
  ((loud >= 2)) || fail "the captured sound is loud from its start"
  shift=$(awk 'NR == FNR { c[NR] = $1 " " $2; next }
    { r[FNR] = $1; q[FNR] = $2; n = FNR }
    END {
      best = -1
      for (s = -2; s <= 2; ++s) {
        worst = 0
        for (i = 1; i <= n; ++i) {
          split(c[i + 2 + s], v, " ")
          d = v[1] - r[i]; if (d < 0) d = -d; if (d > worst) worst = d
          d = v[2] - q[i]; if (d < 0) d = -d; if (d > worst) worst = d
        }
        if (best < 0 || worst < best) { best = worst; bestShift = s }
      }
      print bestShift
    }' <(frames "$WORK_DIR/audio.raw" $((loud - 2)) 4414) <(frames "$WORK_DIR/qvane.mod.raw" "$rendered_loud" 4410))
  # The capture's frame that holds the song's sample START_TICK x 735.
  played=$((loud + shift - (rendered_loud - start)))
  ((played >= 0)) || fail "the captured sound begins inside the song, not at its sample $start"
  length=$(($(last_sound_end "$WORK_DIR/audio.raw") / 4 - played))
  rendered_length=$(($(stat -c %s "$WORK_DIR/qvane.mod.raw") / 4 - start))
  ((length > rendered_length)) && length=$rendered_length
  awk -v n="$length" -v least="$least" 'BEGIN { exit !(n >= least * 44100 - 1024) }' ||
    fail "the captured music lasts $(awk -v n="$length" 'BEGIN { printf "%.3f", n / 44100 }') s, less than $least s"
  # Compared up to the show's end: the driver may write ahead of it.
  length=$(awk -v n="$length" -v least="$least" 'BEGIN { m = int(least * 44100); print n < m ? n : m }')
  MUSIC_SECONDS=$(awk -v n="$length" 'BEGIN { printf "%.3f", n / 44100 }')
  tail -c +$((played * 4 + 1)) "$WORK_DIR/audio.raw" | head -c $((length * 4)) >"$WORK_DIR/played.raw"
  tail -c +$((start * 4 + 1)) "$WORK_DIR/qvane.mod.raw" | head -c $((length * 4)) >"$WORK_DIR/rendered.raw"
  local raw=(-t raw -r 44100 -e signed -b 16 -c 2)
  worst=$(sox -m -v 1 "${raw[@]}" "$WORK_DIR/played.raw" -v -1 "${raw[@]}" "$WORK_DIR/rendered.raw" -n stat 2>&1 |
    awk '/^Maximum amplitude/ { hi = $3 } /^Minimum amplitude/ { lo = -$3 } END { printf "%d", (hi > lo ? hi : lo) * 32768 + 0.5 }')
  rm -f "$WORK_DIR/played.raw" "$WORK_DIR/rendered.raw"
  echo "music: $MUSIC_SECONDS s captured from the song's sample $start on, samples differ by up to $worst"
  ((worst <= 2)) || fail "the captured music is not the song from its sample $start on (differences up to $worst)"
}

# thread_shares BEFORE AFTER SECONDS: each thread's processor time between two
# thread_times lists, in percent of one core over SECONDS; one line each:
# name (the main thread "main") and share.
thread_shares() {
  awk -v pid="$SHOW_PID" -v tick="$(getconf CLK_TCK)" -v wall="$3" '
    NR == FNR { before[$1] = $2; next }
    { printf "%s %.1f\n", $1 == pid ? "main" : $3, ($2 - before[$1]) * 100 / tick / wall }
  ' <(echo "$1") <(echo "$2")
}
