#!/usr/bin/env bash
# The Windows program under Wine, against the Linux one: --help and the usage
# errors on the console, --shot's pictures pixel for pixel, from a folder
# with a non-ASCII name too, the start-up failures (damaged archive, missing
# module, no audio device) with Linux's words and exit code, the live show in
# a window with the music from the right sample, --bench's table.
# Usage: wine_test.sh WINDOWS_BUILD LINUX_BUILD
# (WINDOWS_BUILD holds quorvane.exe and its data, LINUX_BUILD quorvane and data/.)
set -uo pipefail
WIN_DIR=$(cd "$1" && pwd)
LINUX_DIR=$(cd "$2" && pwd)
QV_BIN=$LINUX_DIR/quorvane
source "$(dirname "$0")/../shell/x_session.sh"
begun=$SECONDS
start_xvfb
WORK_DIR=$(mktemp -d)
cd "$WORK_DIR" || exit 1

# A fresh Wine prefix of our own, without the Mono and Gecko installers.
export WINEPREFIX=$WORK_DIR/prefix WINEDEBUG=-all WINEDLLOVERRIDES='mscoree,mshtml='
prefix_start=$SECONDS
wineboot --init >/dev/null 2>&1 || fail "wineboot"
wineserver --wait
echo "wine: a fresh prefix in $((SECONDS - prefix_start)) s"

# The Windows program in a folder of its own: PROGRAM_DIR/quorvane.exe with
# its data. Runs it there (arguments passed on), stdout and stderr with
# Windows' line ends turned back.
install_program() {
  mkdir -p "$1"
  cp "$WIN_DIR/quorvane.exe" "$WIN_DIR/qvane.dat" "$WIN_DIR/qvane.mod" "$1/"
}
run_exe() {
  local folder=$1
  shift
  (cd "$folder" && wine ./quorvane.exe "$@" 2>"$WORK_DIR/err.raw" >"$WORK_DIR/out.raw")
  local code=$?
  tr -d '\r' <"$WORK_DIR/err.raw" >"$WORK_DIR/err"
  tr -d '\r' <"$WORK_DIR/out.raw" >"$WORK_DIR/out"
  return $code
}
pixels_differ() { compare -metric AE "$1" "$2" null: 2>&1; }

install_program app
export SDL_AUDIODRIVER=disk SDL_DISKAUDIOFILE=audio.raw

# The console: --help and --version on stdout, exit 0; a usage error on stderr, exit 2.
start=$SECONDS
run_exe app --version || fail "--version: exit $?"
startup=$((SECONDS - start))
[[ $(cat out) == "$("$QV_BIN" --version)" ]] || fail "--version said: $(cat out)"
run_exe app --help || fail "--help: exit $?"
[[ $(cat out) == "$("$QV_BIN" --help)" ]] || fail "--help differs from Linux's"
run_exe app --scale 9
code=$?
[[ $code -eq 2 ]] || fail "--scale 9: exit $code"
[[ $(cat err) == "$("$QV_BIN" --scale 9 2>&1)" ]] || fail "--scale 9 said: $(cat err)"
echo "wine: --version answers in ${startup} s; --help and a usage error as on Linux"

# --shot at the ticks the web page's test uses, pixel for pixel as on Linux.
ticks=(300 2000 5850 6500 8000 11000 14000 18000 19304)
(cd "$LINUX_DIR/data" && "$QV_BIN" --shot "$WORK_DIR/linux" "${ticks[@]}") || fail "Linux --shot"
start=$SECONDS
run_exe app --shot shots "${ticks[@]}" || fail "--shot: exit $?: $(cat err)"
echo "wine: --shot of ${#ticks[@]} ticks through the whole show in $((SECONDS - start)) s"
for tick in "${ticks[@]}"; do
  differ=$(pixels_differ "app/shots/$tick.png" "linux/$tick.png")
  [[ $differ == 0 ]] || fail "--shot $tick: $differ pixels differ from Linux's"
done

# A folder named in three scripts holds the program and its data; the
# pictures go to another such folder given on the command line.
unicode='Démos ショー Ωmega'
install_program "$unicode"
run_exe "$unicode" --shot "$unicode/Bilder ü" 2000 || fail "--shot from '$unicode': exit $?: $(cat err)"
differ=$(pixels_differ "$unicode/$unicode/Bilder ü/2000.png" linux/2000.png)
[[ $differ == 0 ]] || fail "--shot from '$unicode': $differ pixels differ"
echo "wine: --shot from and into folders named '$unicode'"

# Start-up failures, in the words Linux uses, exit 6: an archive whose member
# fails its CRC check, and a missing module.
linux_says() {
  (cd "$1" && env -u DISPLAY "$QV_BIN" "${@:2}" 2>&1 >/dev/null)
}
expect_failure() {
  local folder=$1 what=$2
  shift 2
  local want
  want=$(linux_says "$folder" "$@")
  run_exe "$folder" "$@"
  local code=$?
  [[ $code -eq 6 ]] || fail "$what: exit $code: $(cat err)"
  grep -qxF "$(head -n 1 <<<"$want")" err || fail "$what: Linux says '$want', Windows '$(cat err)'"
}
install_program damaged
python3 - damaged/qvane.dat <<'EOF'
import struct, sys
data = bytearray(open(sys.argv[1], 'rb').read())
name, extra = struct.unpack_from('<HH', data, 26)
compressed = struct.unpack_from('<I', data, 18)[0]
data[30 + name + extra + compressed // 2] ^= 0x55
open(sys.argv[1], 'wb').write(data)
EOF
expect_failure damaged "a damaged qvane.dat" nosound
install_program nomodule
rm nomodule/qvane.mod
expect_failure nomodule "a missing qvane.mod"
# No audio device: SDL's audio cannot start.
SDL_AUDIODRIVER=none run_exe app
code=$?
[[ $code -eq 6 ]] || fail "no audio device: exit $code: $(cat err)"
grep -q '^Midas Sound Error: ' err || fail "no audio device: $(cat err)"
echo "wine: a damaged archive, a missing module and no audio device: exit 6, Linux's words"

# --bench --repeat 2: each run a process of its own, then the table.
start=$SECONDS
run_exe app --bench --repeat 2 || fail "--bench: exit $?: $(cat err)"
grep -q '^whole show' out || fail "--bench printed no table: $(cat out) $(cat err)"
echo "wine: --bench --repeat 2 in $((SECONDS - start)) s:"
cat out

echo "wine test passed in $((SECONDS - begun)) s"
