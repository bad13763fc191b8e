#!/usr/bin/env bash
# Usage: check_icon.sh ICON_DIR (holding quorvane.ico and the desktop icons SIZE.png)
set -euo pipefail
dir=$1
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
sizes=$(icotool -l "$dir/quorvane.ico" | sed -n 's/.*--width=\([0-9]*\) --height=\1 .*/\1/p' | tr '\n' ' ')
[[ $sizes == "16 32 48 256 " ]] || { echo "the icon's square sizes: $sizes" >&2; exit 1; }
icotool -x -o "$work" "$dir/quorvane.ico"
for size in 16 32 48 256; do
  picture=$(ls "$work"/*_${size}x${size}x*.png)
  differ=$(compare -metric AE "$picture" "$dir/$size.png" null: 2>&1 || true)
  [[ $differ == 0 ]] || { echo "the $size-pixel picture: $differ pixels differ from $size.png" >&2; exit 1; }
done
echo "ok: ${sizes% } pixels, each equal to the desktop icon of its size"
