# Helpers for the tests that drive the show's window on a private Xvfb.
# Sourced by the test scripts; expects QV_BIN (the program) to be set.

fail() {
  echo "FAIL: $*" >&2
  if [[ -s ${XVFB_LOG:-} ]]; then
    echo "Xvfb said:" >&2
    cat "$XVFB_LOG" >&2
  fi
  exit 1
}

# Starts Xvfb on a free display (screen WIDTHxHEIGHTxDEPTH, 1024x768x24
# unless given), exports DISPLAY once the server answers, and stops it on
# exit along with the program if it still runs.
start_xvfb() {
  local number_file
  number_file=$(mktemp)
  XVFB_LOG=$(mktemp)
  trap stop_session EXIT
  # -noreset: by default the server resets when its last client leaves, and a
  # program connecting during that reset finds no display.
  Xvfb -displayfd 3 -screen 0 "${1:-1024x768x24}" -nolisten tcp -noreset 3>"$number_file" 2>"$XVFB_LOG" &
  XVFB_PID=$!
  for _ in $(seq 200); do
    [[ -s $number_file ]] && break
    sleep 0.05
  done
  [[ -s $number_file ]] || fail "Xvfb did not start"
  export DISPLAY=":$(cat "$number_file")"
  rm -f "$number_file"
  wait_for x_answers 20 >/dev/null || fail "Xvfb on $DISPLAY does not answer"
}

# The program turns SIGTERM into a close request and then waits in its report
# box, so a program left over by a failed test is killed outright.
stop_session() {
  [[ -n ${SHOW_PID:-} ]] && kill -KILL "$SHOW_PID" 2>/dev/null
  [[ -n ${XVFB_PID:-} ]] && kill "$XVFB_PID" 2>/dev/null
  [[ -n ${WORK_DIR:-} ]] && rm -rf "$WORK_DIR"
  [[ -n ${XVFB_LOG:-} ]] && rm -f "$XVFB_LOG"
  return 0
}

x_answers() { xwininfo -root 2>/dev/null | grep -m 1 "Window id"; }

# The show's window carries the class "ORVA."; a message box has the same
# title and no class of that name.
main_window() { xwininfo -root -tree | awk '/"Quorvane"/ && /"ORVA\."/ {print $1; exit}'; }
message_box() { xwininfo -root -tree | awk '/"Quorvane"/ && !/"ORVA\."/ {print $1; exit}'; }

# The show's clock thread, named "clock", starts once loading is over.
clock_running() { grep -lx clock /proc/"$SHOW_PID"/task/*/comm 2>/dev/null | head -n 1; }

# thread_times: one line per thread of the program ($SHOW_PID): its id, its
# processor time in clock ticks (user and system) and its name (spaces made
# "_"). The name stands in parentheses and may hold any character, so the
# fields are counted after its last ")".
thread_times() {
  cat /proc/"$SHOW_PID"/task/*/stat 2>/dev/null | awk '{
    for (r = length($0); r > 0 && substr($0, r, 1) != ")"; --r) {}
    name = substr($0, index($0, "(") + 1, r - index($0, "(") - 1)
    gsub(/ /, "_", name)
    split(substr($0, r + 2), field, " ")
    print $1, field[12] + field[13], name
  }'
}

# wait_for COMMAND SECONDS: polls until COMMAND prints something; prints it.
wait_for() {
  local found
  for _ in $(seq $(($2 * 10))); do
    found=$($1)
    if [[ -n $found ]]; then
      echo "$found"
      return 0
    fi
    sleep 0.1
  done
  return 1
}

# Starts the program in the background (arguments passed on); stderr goes to
# $WORK_DIR/stderr.
start_show() {
  "$QV_BIN" "$@" 2>"$WORK_DIR/stderr" &
  SHOW_PID=$!
}

# Sends key names to a window after focusing it.
send_keys() {
  local window=$1
  shift
  xdotool windowfocus --sync "$window" 2>/dev/null || xdotool windowfocus "$window"
  xdotool key "$@"
}

# Waits for the message box, closes it with Return, and checks the exit code.
dismiss_box_and_expect() {
  local expected=$1 box code
  box=$(wait_for message_box 30) || fail "no message box appeared; stderr: $(cat "$WORK_DIR/stderr")"
  sleep 0.3
  send_keys "$box" Return
  for _ in $(seq 300); do
    kill -0 "$SHOW_PID" 2>/dev/null || break
    sleep 0.1
  done
  kill -0 "$SHOW_PID" 2>/dev/null && fail "the program did not end after its message box"
  wait "$SHOW_PID"
  code=$?
  SHOW_PID=
  [[ $code -eq $expected ]] || fail "exit code $code, expected $expected; stderr: $(cat "$WORK_DIR/stderr")"
}

# No ThreadSanitizer or sanitizer report in the program's stderr.
expect_clean_stderr() {
  if grep -q 'Sanitizer' "$WORK_DIR/stderr"; then
    cat "$WORK_DIR/stderr" >&2
    fail "sanitizer report"
  fi
}

# Brings the forged data (QV_DATA, the build's data folder) into the work
# folder, all but the module. A show cannot run without its assets: when they
# are not all there yet, the test is skipped (exit 77) with the reason.
use_show_data() {
  local entry
  if [[ -d ${QV_DATA:-} ]]; then
    for entry in "$QV_DATA"/*; do
      [[ -e $entry && $(basename "$entry") != qvane.mod ]] && ln -s "$entry" "$WORK_DIR/"
    done
  fi
  if ! (cd "$WORK_DIR" && env -u DISPLAY "$QV_BIN" --shot "$WORK_DIR/probe" 0 2>"$WORK_DIR/probe.err" >/dev/null); then
    echo "SKIP: the show's data is not complete yet: $(cat "$WORK_DIR/probe.err")"
    exit 77
  fi
  rm -rf "$WORK_DIR/probe" "$WORK_DIR/probe.err"
}

# maximum_in IMAGE GEOMETRY: the largest channel value (0..1) in the region.
maximum_in() { convert "$1" -crop "$2" +repage -format '%[fx:maxima]' info:; }
