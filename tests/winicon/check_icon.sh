#!/usr/bin/env bash
# Usage: check_icon.sh ICON_DIR (holding quorvane.ico, 48.png and 256.png)
set -euo pipefail
dir=$1
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
sizes=$(icotool -l "$dir/quorvane.ico" | sed -n 's/.*--width=\([0-9]*\) --height=\1 .*/\1/p' | tr '\n' ' ')
[[ $sizes == "16 32 48 256 " ]] || { echo "the icon's square sizes: $sizes" >&2; exit 1; }
icotool -x -o "$work" "$dir/quorvane.ico"
for size in 16 32 48 256; do
  picture=$(ls "$work"/*_${size}x${size}x*.png)
  [[ $(identify -format '%wx%h' "$picture") == "${size}x${size}" ]] || { echo "$picture: $(identify "$picture")" >&2; exit 1; }
done
for size in 48 256; do
  differ=$(compare -metric AE "$work"/*_${size}x${size}x*.png "$dir/$size.png" null: 2>&1 || true)
  [[ $differ == 0 ]] || { echo "the $size-pixel picture: $differ pixels differ from $size.png" >&2; exit 1; }
done
echo "ok: $sizes pixels, 48 and 256 equal to the desktop icons"
