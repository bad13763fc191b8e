#!/usr/bin/env bash
# The command-line switches of the real program: the help box and its exit
# code, switches that must not count as help, and "nosound" anywhere among the
# arguments making no sound call at all.
# Usage: switches_test.sh PROGRAM
set -uo pipefail
QV_BIN=$1
source "$(dirname "$0")/x_session.sh"
WORK_DIR=$(mktemp -d)
trap stop_session EXIT
cd "$WORK_DIR" || exit 1
help_text='nosound : DISABLE SOUND'

# Without a display the help text goes to stderr; the other arguments reach
# the window step, which fails there.
for argument in '?' h help /HELP -h Help -HELP /h; do
  env -u DISPLAY -u WAYLAND_DISPLAY "$QV_BIN" x "$argument" 2>"$WORK_DIR/stderr"
  code=$?
  [[ $code -eq 6 ]] || fail "$argument: exit code $code"
  grep -qx "$help_text" "$WORK_DIR/stderr" || fail "$argument: no help text: $(cat "$WORK_DIR/stderr")"
done
for argument in help2 /?x '' hh /-h; do
  env -u DISPLAY -u WAYLAND_DISPLAY "$QV_BIN" "$argument" 2>"$WORK_DIR/stderr"
  code=$?
  [[ $code -eq 6 ]] || fail "$argument: exit code $code"
  grep -q "$help_text" "$WORK_DIR/stderr" && fail "$argument: showed the help text"
  [[ $(cat "$WORK_DIR/stderr") == 'no display: DISPLAY is not set' ]] || fail "$argument: $(cat "$WORK_DIR/stderr")"
done

# Without a display one message names the display tried, and nothing else is
# said: no library's warning (Wayland's about XDG_RUNTIME_DIR) comes first,
# no window failure follows.
# A section's name after --from counts in any case.
expect_no_display() {
  local what=$1 cause=$2 code
  shift 2
  "$@" 2>"$WORK_DIR/stderr"
  code=$?
  [[ $code -eq 6 ]] || fail "$what: exit code $code"
  [[ $(cat "$WORK_DIR/stderr") == "no display: $cause" ]] ||
    fail "$what: $(cat "$WORK_DIR/stderr")"
}
expect_no_display "DISPLAY unset" "DISPLAY is not set" \
  env -u DISPLAY -u WAYLAND_DISPLAY -u XDG_RUNTIME_DIR "$QV_BIN" --from WATER nosound
expect_no_display "no server at DISPLAY" "cannot open display :9871" \
  env -u WAYLAND_DISPLAY -u XDG_RUNTIME_DIR DISPLAY=:9871 "$QV_BIN" --from Space

# The long options "--help" and "--version" answer on stdout with 0, display
# or not; a usage error of a long option prints the usage on stderr with 2.
for argument in --help --version; do
  env -u DISPLAY -u WAYLAND_DISPLAY "$QV_BIN" "$argument" >"$WORK_DIR/stdout" 2>"$WORK_DIR/stderr"
  code=$?
  [[ $code -eq 0 ]] || fail "$argument: exit code $code"
  [[ -s "$WORK_DIR/stderr" ]] && fail "$argument: wrote to stderr: $(cat "$WORK_DIR/stderr")"
done
# A tick past the show's end is a usage error that names the range, with or
# without the "=" form.
for arguments in "--from 999999" "--from=19305"; do
  # shellcheck disable=SC2086
  env -u DISPLAY "$QV_BIN" $arguments nosound 2>"$WORK_DIR/stderr"
  [[ $(head -n 1 "$WORK_DIR/stderr") == 'quorvane: --from needs a tick from 0 to 19304 or a section: title, landscape, showtitle, twirl, warp, tunnel, water, space' ]] ||
    fail "$arguments: $(cat "$WORK_DIR/stderr")"
done
"$QV_BIN" --help | grep -q -- '--render FILE' || fail "--help: no usage of --render"
"$QV_BIN" --help | grep -q 'nosound' || fail "--help: no word of the original switches"
"$QV_BIN" --version | grep -qx 'Quorvane [0-9.]*' || fail "--version: $("$QV_BIN" --version)"
for arguments in "--scale 0" "--fulscreen" "--render" "--bench --repeat x" "h --from moon" "--from 999999" \
  "--scale=0" "--gentle=1"; do
  # shellcheck disable=SC2086
  env -u DISPLAY -u WAYLAND_DISPLAY "$QV_BIN" $arguments >"$WORK_DIR/stdout" 2>"$WORK_DIR/stderr"
  code=$?
  [[ $code -eq 2 ]] || fail "$arguments: exit code $code"
  grep -q '^usage: quorvane' "$WORK_DIR/stderr" || fail "$arguments: no usage on stderr"
  [[ -s "$WORK_DIR/stdout" ]] && fail "$arguments: wrote to stdout"
done

start_xvfb
WORK_DIR=$(mktemp -d)
cd "$WORK_DIR" || exit 1

# With a display the help is a message box; closing it ends with 6.
start_show -H
dismiss_box_and_expect 6
grep -qx "$help_text" "$WORK_DIR/stderr" || fail "help box text: $(cat "$WORK_DIR/stderr")"

# "nosound" anywhere: no sound call at all. The folder holds neither module
# nor data, so the program gets past the sound start only when it skips it,
# and then stops at the first missing asset; SDL's disk audio driver never
# writes its file.
export SDL_AUDIODRIVER=disk
export SDL_DISKAUDIOFILE="$WORK_DIR/audio.raw"
for arguments in 'nosound' 'x /NOSOUND' '-NoSound y'; do
  # shellcheck disable=SC2086
  start_show $arguments
  dismiss_box_and_expect 6
  grep -q 'Midas' "$WORK_DIR/stderr" && fail "$arguments: a sound call was made"
  [[ -e $WORK_DIR/audio.raw ]] && fail "$arguments: audio was opened"
  grep -q "^qvane.dat not found: looked for it in $WORK_DIR" "$WORK_DIR/stderr" ||
    fail "$arguments: no start-up failure naming the missing asset: $(cat "$WORK_DIR/stderr")"
done
echo "switches test passed"
