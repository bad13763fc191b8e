#!/usr/bin/env bash
# Every example the docs give runs: the command lines of README.md's code
# blocks, of the Windows zip's README.txt and of the manual page's EXAMPLES
# (as man renders it). --shot examples write their pictures; --help and
# --version answer with 0; an example that opens a window must get past its
# arguments as far as the window: without a display it ends with exactly the
# "no display" message, never with a usage error.
# Usage: examples_test.sh PROGRAM SOURCE_DIR MAN_PAGE
set -uo pipefail
QV_BIN=$1
source_dir=$2
man_page=$3
source "$source_dir/tests/shell/x_session.sh"
WORK_DIR=$(mktemp -d)
trap stop_session EXIT
use_show_data
cd "$WORK_DIR" || exit 1

# Each extractor prints one example per line, the program's name first.
readme_examples() {
  awk '/^```/ {block = !block; next} block && /^quorvane( |$)/ {sub(/ *#.*/, ""); print}' "$source_dir/README.md"
}
windows_examples() { sed -n 's/\r$//; s/^  \(quorvane\.exe\( .*\)\?\)$/\1/p' "$source_dir/docs/windows-readme.txt"; }
man_examples() {
  MANWIDTH=200 man -l "$man_page" 2>/dev/null |
    awk '/^[A-Z]/ {section = $0; next} section == "EXAMPLES" && $1 == "quorvane" {$1 = $1; print}'
}

# run_example DOC LINE
run_example() {
  local doc=$1 line=$2 words code
  read -r -a words <<<"$line"
  local arguments=("${words[@]:1}")
  case " ${arguments[*]} " in
    *" --shot "*)
      rm -rf "$WORK_DIR/run" && mkdir "$WORK_DIR/run" && ln -s "$WORK_DIR/qvane.dat" "$WORK_DIR/run/"
      (cd "$WORK_DIR/run" && env -u DISPLAY "$QV_BIN" "${arguments[@]}" 2>"$WORK_DIR/err")
      code=$?
      [[ $code -eq 0 ]] || fail "$doc: '$line' ended with $code: $(cat "$WORK_DIR/err")"
      local directory=${arguments[1]} tick
      for tick in "${arguments[@]:2}"; do
        [[ $(identify -format '%wx%h' "$WORK_DIR/run/$directory/$tick.png") == 640x480 ]] ||
          fail "$doc: '$line' wrote no $directory/$tick.png"
      done
      ;;
    *" --help "* | *" --version "*)
      "$QV_BIN" "${arguments[@]}" >"$WORK_DIR/out" 2>"$WORK_DIR/err"
      code=$?
      [[ $code -eq 0 && -s $WORK_DIR/out ]] || fail "$doc: '$line' ended with $code: $(cat "$WORK_DIR/err")"
      ;;
    *" --render "* | *" --bench "*)
      fail "$doc: '$line': this test has no way to run it yet"
      ;;
    *)
      env -u DISPLAY -u WAYLAND_DISPLAY "$QV_BIN" "${arguments[@]}" >/dev/null 2>"$WORK_DIR/err"
      code=$?
      [[ $code -eq 6 && $(cat "$WORK_DIR/err") == 'no display: DISPLAY is not set' ]] ||
        fail "$doc: '$line' ended with $code: $(cat "$WORK_DIR/err")"
      ;;
  esac
}

for doc in readme windows man; do
  mapfile -t examples < <("${doc}_examples")
  [[ ${#examples[@]} -gt 0 ]] || fail "$doc: no examples found (has the format changed?)"
  for example in "${examples[@]}"; do run_example "$doc" "$example"; done
  echo "$doc: ${#examples[@]} examples run"
done
echo "examples test passed"
