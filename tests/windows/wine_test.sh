#!/usr/bin/env bash
# The Windows program under Wine, against the Linux one: --help and the usage
# errors on the console, --shot's pictures pixel for pixel, from a folder
# with a non-ASCII name too, the start-up failures (damaged archive, missing
# module, no audio device) with Linux's words and exit code, the live show in
# a window with the music from the right sample, --bench's table.
# Usage: wine_test.sh WINDOWS_BUILD LINUX_BUILD
# (WINDOWS_BUILD holds quorvane.exe, its data and the release zip,
# LINUX_BUILD quorvane and data/.)
set -uo pipefail
WIN_DIR=$(cd "$1" && pwd)
LINUX_DIR=$(cd "$2" && pwd)
QV_BIN=$LINUX_DIR/quorvane
TESTS=$(cd "$(dirname "$0")/.." && pwd)
source "$TESTS/shell/x_session.sh"
begun=$SECONDS
# Wider than 4:3 and room for --scale 2: the whole factor 2 of the
# fullscreen picture sits at (210, 120).
start_xvfb 1700x1200x24
WORK_DIR=$(mktemp -d)
cd "$WORK_DIR" || exit 1

# A fresh Wine prefix of our own, without the Mono and Gecko installers. Wine
# turns Linux file names into Windows ones by the locale's character set:
# UTF-8, or a folder named in other scripts cannot be reached.
export WINEPREFIX=$WORK_DIR/prefix WINEDEBUG=-all WINEDLLOVERRIDES='mscoree,mshtml=' LC_ALL=C.UTF-8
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

# The program under Wine in the background, in FOLDER (arguments passed on).
start_exe() {
  local folder=$1
  shift
  (cd "$folder" && exec wine ./quorvane.exe "$@" 2>"$WORK_DIR/stderr" >"$WORK_DIR/out.raw") &
  SHOW_PID=$!
}
# Wine draws the window's frame itself: the show's window is the one titled
# Quorvane that holds 640 x 480, a message box one that does not.
quorvane_windows() {
  local id
  for id in $(xdotool search --onlyvisible --name '^Quorvane$' 2>/dev/null); do
    xwininfo -id "$id" | awk -v id="$id" '/Width:/ {w = $2} /Height:/ {h = $2} END {print id, w, h}'
  done
}
main_window() { quorvane_windows | awk '$2 >= 640 && $3 >= 480 {print $1; exit}'; }
message_box() { quorvane_windows | awk '$2 < 640 || $3 < 480 {print $1; exit}'; }
# x_session's dismiss_box_and_expect finds the box with the message_box
# above; what the program said is then in err, Windows' line ends turned back.
box_closed_with() {
  dismiss_box_and_expect "$1"
  tr -d '\r' <"$WORK_DIR/stderr" >"$WORK_DIR/err"
}
# The client area of the show's window (640 x 480 unless given): inside
# Wine's frame, at the bottom, between borders of equal width.
client_area() {
  local window=$1 out=$2 client_width=${3:-640} client_height=${4:-480} width height
  read -r _ width height < <(quorvane_windows | awk -v id="$window" '$1 == id')
  import -window "$window" "$out.full.png" || fail "screenshot"
  local border=$(((width - client_width) / 2))
  convert "$out.full.png" -crop "${client_width}x${client_height}+$border+$((height - client_height - border))" \
    +repage "$out"
}
# rgb565 IN CROP OUT: the crop of a picture at the frame's own RGB565 depth.
# Wine widens the 5- and 6-bit channels to 8 bits otherwise than the PNG
# writer does, so pictures of the window and --shot compare at that depth.
rgb565() {
  convert "$1" -crop "$2" +repage -channel R -evaluate And 248 -channel G -evaluate And 252 \
    -channel B -evaluate And 248 +channel "$3"
}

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

# The release zip, unpacked into a folder named in three scripts: --shot
# from there, into another such folder given on the command line.
unicode='Démos ショー Ωmega'
zip=$(ls -t "$WIN_DIR"/quorvane-*-win64.zip 2>/dev/null | head -n 1)
[[ -n $zip ]] || fail "no quorvane-VERSION-win64.zip in $WIN_DIR (scripts/windows --zip makes it)"
mkdir "$unicode"
unzip -q "$zip" -d "$unicode" || fail "unzip $zip"
unzipped=$unicode/$(basename "$zip" .zip)
run_exe "$unzipped" --shot "$unicode/Bilder ü" 2000 || fail "--shot from '$unzipped': exit $?: $(cat err)"
differ=$(pixels_differ "$unzipped/$unicode/Bilder ü/2000.png" linux/2000.png)
[[ $differ == 0 ]] || fail "--shot from '$unzipped': $differ pixels differ"
echo "wine: the zip unpacked into '$unicode': --shot from there and into a folder named so"
# Started from another folder, the program reads the data beside itself, as
# an unzipped release keeps it.
mkdir elsewhere
(cd elsewhere && wine "../$unzipped/quorvane.exe" --shot beside 2000 2>"$WORK_DIR/err") ||
  fail "--shot from another folder: $(tr -d '\r' <"$WORK_DIR/err")"
differ=$(pixels_differ elsewhere/beside/2000.png linux/2000.png)
[[ $differ == 0 ]] || fail "--shot from another folder: $differ pixels differ"
echo "wine: started from another folder, it reads the data beside itself"

# The zip's program as a careful user finds it: addresses chosen at load time
# from the whole 64-bit range, no code run from data, the stack protector
# linked in; stripped, its debug information in the zip beside; the forge's
# icon at 16, 32, 48 and 256 pixels and the file properties, read back from
# its resources.
exe=$unzipped/quorvane.exe
characteristics=$(x86_64-w64-mingw32-objdump -p "$exe" | awk '/^DllCharacteristics/ {on = 1; next} on && /^\t\t/ {print $1; next} {on = 0}' | sort | tr '\n' ' ')
[[ $characteristics == "DYNAMIC_BASE HIGH_ENTROPY_VA NX_COMPAT "* ]] || fail "DllCharacteristics: $characteristics"
grep -q -a 'stack smashing detected' "$exe" || fail "no stack protector in quorvane.exe"
x86_64-w64-mingw32-objdump -h "$exe" | grep -q ' \.debug_' && fail "quorvane.exe is not stripped"
debug_zip=${zip%.zip}-debug.zip
[[ -f $debug_zip ]] || fail "no $(basename "$debug_zip") beside $(basename "$zip")"
unzip -q "$debug_zip" -d debug-zip || fail "unzip $debug_zip"
x86_64-w64-mingw32-objdump -h debug-zip/*/quorvane.exe.debug | grep -q ' \.debug_info' ||
  fail "no debug information in $(basename "$debug_zip")"
x86_64-w64-mingw32-objdump -s -j .gnu_debuglink "$exe" | grep -q 'quorvane.exe.de' ||
  fail "quorvane.exe does not name quorvane.exe.debug"
wrestool -x -t 14 "$exe" >icon.ico 2>/dev/null && [[ -s icon.ico ]] || fail "no icon in quorvane.exe"
sizes=$(icotool -l icon.ico | sed -n 's/.*--width=\([0-9]*\).*/\1/p' | sort -n | tr '\n' ' ')
[[ $sizes == "16 32 48 256 " ]] || fail "the icon's sizes: $sizes"
mkdir icon
icotool -x -o icon icon.ico || fail "icotool -x"
for size in 16 32 48 256; do
  differ=$(pixels_differ icon/icon_*_${size}x${size}x*.png "$LINUX_DIR/icons/$size.png")
  [[ $differ == 0 ]] || fail "the icon's $size-pixel picture: $differ pixels differ from the forge's"
done
version=$(sed -n 's/^CMAKE_PROJECT_VERSION:STATIC=//p' "$LINUX_DIR/CMakeCache.txt")
# The version resource's strings are UTF-16: their ASCII letters with the
# zero bytes and the padding taken out.
properties=$(wrestool -x --raw -t 16 "$exe" 2>/dev/null | tr -d '\0')
for field in "ProductNameQuorvane" "ProductVersion$version" "FileVersion$version" \
  "FileDescriptionQuorvane, a real-time audiovisual show" "LegalCopyrightCopyright 2026 The Quorvane developers" \
  "OriginalFilenamequorvane.exe"; do
  [[ $properties == *"$field"* ]] || fail "the version resource has no $field: $(tr -c '[:print:]' ' ' <<<"$properties")"
done
echo "wine: quorvane.exe: ${characteristics% }, stack protector, stripped ($(stat -c %s "$exe") bytes)," \
  "debug information beside, icon of ${sizes% } pixels, version $version"

# Start-up failures, in the words Linux uses, exit 6: an archive whose member
# fails its CRC check (headless, --shot), a missing module and no audio
# device (the live show: a message box says it).
install_program damaged
python3 - damaged/qvane.dat <<'EOF'
import struct, sys
data = bytearray(open(sys.argv[1], 'rb').read())
name, extra = struct.unpack_from('<HH', data, 26)
compressed = struct.unpack_from('<I', data, 18)[0]
data[30 + name + extra + compressed // 2] ^= 0x55
open(sys.argv[1], 'wb').write(data)
EOF
# Each names the archive by its own system's path (Wine's drive Z: is the
# root), then the member and the cause in the same words.
want=$(cd damaged && "$QV_BIN" --shot shots 0 2>&1 >/dev/null)
run_exe damaged --shot shots 0
code=$?
want_path="Z:$(cd damaged && pwd | tr / '\\')\\qvane.dat"
[[ $code -eq 6 && $want == "$PWD/damaged/qvane.dat: "* && $(cat err) == "$want_path: ${want#*/qvane.dat: }" ]] ||
  fail "a damaged qvane.dat: exit $code, '$(cat err)' where Linux says '$want'"
install_program nomodule
rm nomodule/qvane.mod
start_exe nomodule
box_closed_with 6
grep -q '^Midas Sound Error: .*qvane.mod' err || fail "a missing qvane.mod: $(cat err)"
SDL_AUDIODRIVER=none start_exe app
box_closed_with 6
grep -q '^Midas Sound Error: ' err || fail "no audio device: $(cat err)"
echo "wine: a damaged archive, a missing module and no audio device: exit 6, Linux's words"

# The live show in a window, with the music through SDL's disk driver: the
# picture moves, a key ends the show with the report box, exit 0, and the
# music starts at sample 700 x 735 of openmpt123's render, as on Linux.
rm -f app/audio.raw
start=$SECONDS
start_exe app --from 700
window=$(wait_for main_window 120) || fail "no window; stderr: $(cat "$WORK_DIR/stderr")"
echo "wine: the window opened after $((SECONDS - start)) s"
sleep 4
client_area "$window" first.png
sleep 1
client_area "$window" second.png
[[ $(pixels_differ first.png second.png) != 0 ]] || fail "the picture does not move"
send_keys "$window" space
box_closed_with 0
grep -Eq '^aVERAGE:.* fPS$' err || fail "report: $(cat err)"
"$TESTS/shell/music_start.sh" app/audio.raw "$LINUX_DIR/data/qvane.mod" 700 ||
  fail "--from 700: the music does not start where the show does"

# The frozen end: after --from 19300 the window holds the Linux --shot 19304.
start_exe app --from 19300 nosound
window=$(wait_for main_window 120) || fail "--from 19300: no window; stderr: $(cat "$WORK_DIR/stderr")"
sleep 6
client_area "$window" end.png
# The show has ended by itself by now, so its report box stands in the
# middle of the frozen frame (Wine centres it there); the bands above and
# below the box must be the --shot picture, pixel for pixel, at RGB565 depth.
differ=0
for band in 640x200+0+0 640x170+0+310; do
  rgb565 end.png "$band" end-band.png
  rgb565 linux/19304.png "$band" expected-band.png
  differ=$((differ + $(pixels_differ end-band.png expected-band.png)))
done
[[ $differ == 0 ]] || fail "--from 19300: $differ pixels of the window differ from --shot 19304"
send_keys "$window" space
box_closed_with 0
echo "wine: the live show moves, ends on a key with its report, plays the music from the right sample and freezes on the --shot picture"

# --scale 2 and --fullscreen at tick 100, where the title stands still until
# tick 550: --scale 2 is the --shot picture with every pixel a 2 x 2 block;
# --fullscreen covers the screen with it at the largest whole factor (2 on
# 1700 x 1200), centred on black.
(cd "$LINUX_DIR/data" && "$QV_BIN" --shot "$WORK_DIR/linux" 100) || fail "Linux --shot 100"
rgb565 linux/100.png 640x480+0+0 expected-100.png
start_exe app --scale 2 --from 100 nosound
window=$(wait_for main_window 120) || fail "--scale 2: no window; stderr: $(cat "$WORK_DIR/stderr")"
wait_for clock_running 120 >/dev/null || fail "--scale 2: the show did not start; stderr: $(cat "$WORK_DIR/stderr")"
sleep 1
client_area "$window" scaled.png 1280 960
convert scaled.png -sample 50% scaled-shrunk.png
rgb565 scaled-shrunk.png 640x480+0+0 scaled-565.png
differ=$(pixels_differ scaled-565.png expected-100.png)
[[ $differ == 0 ]] || fail "--scale 2: $differ pixels of the window shrunk by 2 differ from --shot 100"
convert scaled.png -sample 50% -sample 200% scaled-blocks.png
[[ $(pixels_differ scaled.png scaled-blocks.png) == 0 ]] || fail "--scale 2: the window is not made of 2 x 2 blocks"
send_keys "$window" space
box_closed_with 0
start_exe app --fullscreen --from 100 nosound
window=$(wait_for main_window 120) || fail "--fullscreen: no window; stderr: $(cat "$WORK_DIR/stderr")"
wait_for clock_running 120 >/dev/null || fail "--fullscreen: the show did not start; stderr: $(cat "$WORK_DIR/stderr")"
sleep 1
import -window root screen.png || fail "--fullscreen: screenshot"
convert screen.png -crop 1280x960+210+120 +repage -sample 50% full-shrunk.png
rgb565 full-shrunk.png 640x480+0+0 full-565.png
differ=$(pixels_differ full-565.png expected-100.png)
[[ $differ == 0 ]] || fail "--fullscreen: $differ pixels of the screen's middle shrunk by 2 differ from --shot 100"
convert screen.png -fill black -draw 'rectangle 210,120 1489,1079' full-outside.png
[[ $(convert full-outside.png -format '%[fx:maxima]' info:) == 0 ]] || fail "--fullscreen: the screen around the picture is not black"
send_keys "$window" space
box_closed_with 0
echo "wine: --scale 2 doubles every pixel; --fullscreen covers the screen with the picture at factor 2, centred on black"

# --render with a stand-in for ffmpeg.exe on the PATH that takes two pictures
# and stops reading: exit 6 within the Linux test's limit, the message with
# the encoder's last words, the older file kept, no part file left; and the
# part file of a capture whose process is gone is removed first.
mkdir stalls
cp "$WIN_DIR/stalling_encoder.exe" stalls/ffmpeg.exe
echo old >app/kept.mkv
: >app/.kept.mkv.part99999
start=$SECONDS
WINEPATH=$(winepath -w "$WORK_DIR/stalls") run_exe app --render kept.mkv --to 3000
code=$?
took=$((SECONDS - start))
[[ $code -eq 6 ]] || fail "--render with an encoder that stops reading: exit $code: $(cat err)"
grep -qF 'ffmpeg failed: stand-in: stopped reading (it read nothing for 3 s); its unfinished output was removed and kept.mkv was not written' err ||
  fail "--render with an encoder that stops reading: $(cat err)"
((took <= 90)) || fail "--render with an encoder that stops reading: took $took s"
[[ $(cat app/kept.mkv) == old ]] || fail "--render: the older file was changed"
grep -qF 'removed .kept.mkv.part99999, left behind by a capture that was killed' err || fail "--render: the leftover: $(cat err)"
[[ -z $(find app -maxdepth 1 -name '.*part*') ]] || fail "--render: a part file was left"
echo "wine: --render with an encoder that stops reading: exit 6 after $took s"
# A real capture with an ffmpeg.exe (scripts/test builds one with
# scripts/windows-deps --ffmpeg): the lossless .mkv's frames are the Linux
# --shot pictures and its sound as long as its frames.
# (Ctrl+C is not tested here: Wine turns SIGINT into a console's Ctrl+C only
# for console programs, and quorvane.exe is a GUI program that joins the
# console of a Windows parent, which a Linux shell is not.)
if [[ -n ${QV_FFMPEG_EXE:-} ]]; then
  mkdir real
  cp "$QV_FFMPEG_EXE" real/ffmpeg.exe
  export WINEPATH
  WINEPATH=$(winepath -w "$WORK_DIR/real")
  start=$SECONDS
  run_exe app --render capture.mkv --from 600 --to 660 || fail "--render with ffmpeg.exe: exit $?: $(cat err)"
  probe() { ffprobe -v error ${3:-} -select_streams "$1" -show_entries "$2" -of csv=p=0 app/capture.mkv | tr '\n' ' '; }
  [[ $(probe v stream=codec_name,width,height,r_frame_rate) == 'ffv1,640,480,60/1 ' ]] ||
    fail "--render with ffmpeg.exe: video $(probe v stream=codec_name,width,height,r_frame_rate)"
  [[ $(probe v stream=nb_read_frames -count_frames) == '61 ' ]] || fail "--render: $(probe v stream=nb_read_frames -count_frames) frames"
  [[ $(probe a stream=codec_name,sample_rate,channels) == 'flac,48000,2 ' ]] ||
    fail "--render with ffmpeg.exe: sound $(probe a stream=codec_name,sample_rate,channels)"
  ffmpeg -v error -i app/capture.mkv -map 0:a -f s16le capture.raw || fail "--render: cannot decode the sound"
  [[ $(stat -c %s capture.raw) -eq $((61 * 800 * 4)) ]] || fail "--render: sound of $(stat -c %s capture.raw) bytes"
  (cd "$LINUX_DIR/data" && "$QV_BIN" --shot "$WORK_DIR/linux" 600 635 660) || fail "Linux --shot"
  for tick in 600 635 660; do
    ffmpeg -v error -i app/capture.mkv -vf "select=eq(n\,$((tick - 600)))" -frames:v 1 -f rawvideo -pix_fmt rgb24 \
      "video-$tick.rgb" || fail "--render: cannot decode frame $tick"
    convert "linux/$tick.png" "rgb:shot-$tick.rgb"
    cmp -s "video-$tick.rgb" "shot-$tick.rgb" || fail "--render: the frame after tick $tick differs from --shot $tick"
  done
  echo "wine: --render with ffmpeg.exe: 61 frames equal to --shot's, sound as long, in $((SECONDS - start)) s"
else
  echo "wine: no ffmpeg.exe at hand (QV_FFMPEG_EXE unset): a real capture under Wine is not tested"
fi

# --bench --repeat 2: each run a process of its own, then the table.
start=$SECONDS
run_exe app --bench --repeat 2 || fail "--bench: exit $?: $(cat err)"
grep -q '^whole show' out || fail "--bench printed no table: $(cat out) $(cat err)"
echo "wine: --bench --repeat 2 in $((SECONDS - start)) s:"
cat out

echo "wine test passed in $((SECONDS - begun)) s"
