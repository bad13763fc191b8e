#!/usr/bin/env bash
# The release files pack to the same bytes from the same build: scripts/package
# run again (later, under another umask and time zone) gives the same Debian
# packages; the web zip unpacked, its files' times and modes disturbed, and
# zipped again by scripts/zip-folder gives the same zip, whose entries carry
# SOURCE_DATE_EPOCH's time in byte order. No shipped binary, nor the debug
# information, holds the source or build folder's path. (Two whole builds in
# two places: scripts/release --check.)
# Usage: reproducible_test.sh DIST_DIR BUILD_DIR [WEB_BUILD_DIR]
set -uo pipefail
root=$(cd "$(dirname "$0")/../.." && pwd)
dist=$(realpath "$1")
build=$(realpath "$2")
web=${3:+$(realpath "$3")}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
failures=0
fail() {
  echo "FAIL $*" >&2
  failures=$((failures + 1))
}
ok() { echo "ok   $*"; }
export SOURCE_DATE_EPOCH=${SOURCE_DATE_EPOCH:-$(git -C "$root" log -1 --format=%ct)}

mapfile -t first < <(cd "$root" && scripts/package)
[[ ${#first[@]} -ge 2 ]] || { echo "FAIL scripts/package made no packages" >&2; exit 1; }
mkdir "$work/first"
for deb in "${first[@]}"; do cp "$root/$deb" "$work/first/"; done
sleep 2
mapfile -t second < <(cd "$root" && umask 002 && TZ=Pacific/Auckland scripts/package)
for deb in "${second[@]}"; do
  if cmp -s "$work/first/$(basename "$deb")" "$root/$deb"; then
    ok "$(basename "$deb"): packed twice, equal bytes"
  else
    fail "$(basename "$deb") differs when packed again"
  fi
done

zip=$(find "$dist" -maxdepth 1 -name 'quorvane-*-web.zip' | head -n1)
if [[ -n $zip ]]; then
  stamp=$(TZ=UTC date -d "@$SOURCE_DATE_EPOCH" '+%Y-%m-%d %H:%M')
  # Info-ZIP keeps even seconds; the listing shows minutes.
  listed=$(TZ=UTC unzip -l "$zip" | awk 'NR > 3 && $4 != "" {print $2 " " $3 "\t" $4}' | sed '$d')
  names=$(cut -f2 <<<"$listed")
  [[ -z $(cut -f1 <<<"$listed" | grep -vxF "$stamp") ]] && ok "$(basename "$zip"): every entry stamped $stamp" ||
    fail "$(basename "$zip"): entries not stamped $stamp: $(cut -f1 <<<"$listed" | sort -u | tr '\n' ' ')"
  [[ $names == "$(LC_ALL=C sort <<<"$names")" ]] && ok "$(basename "$zip"): entries in byte order" ||
    fail "$(basename "$zip"): entries out of order"
  mkdir "$work/unzipped"
  unzip -q "$zip" -d "$work/unzipped"
  top=$(ls "$work/unzipped")
  find "$work/unzipped" -type f -exec touch {} + -exec chmod 600 {} +
  (umask 077 && TZ=Pacific/Auckland "$root/scripts/zip-folder" "$work/unzipped" "$top" "$work/again.zip")
  cmp -s "$zip" "$work/again.zip" && ok "$(basename "$zip"): zipped again from disturbed files, equal bytes" ||
    fail "$(basename "$zip") differs when zipped again"
fi

# The paths as they are and as the shell sees them through links.
paths=("$root" "$(realpath "$root")" "$build" "$(realpath "$build")")
[[ -z $web ]] || paths+=("$web")
mapfile -t paths < <(printf '%s\n' "${paths[@]}" | sort -u)
patterns=()
for path in "${paths[@]}"; do patterns+=(-e "$path"); done
binaries=("$build/quorvane" "$build/tools/qvdata/qvdata")
[[ -z $web ]] || binaries+=("$web"/quorvane.wasm "$web"/quorvane.js)
mkdir "$work/debug"
for deb in "${second[@]}"; do dpkg-deb -x "$root/$deb" "$work/debug"; done
while IFS= read -r -d '' file; do binaries+=("$file"); done < <(find "$work/debug/usr/lib/debug" -type f -print0 2>/dev/null)
for binary in "${binaries[@]}"; do
  [[ -f $binary ]] || { fail "no $binary"; continue; }
  # The debug information is compressed in the debug package: read it out.
  if [[ $binary == *.debug ]]; then
    objcopy --decompress-debug-sections "$binary" "$work/plain"
    binary_text=$work/plain
  else
    binary_text=$binary
  fi
  if grep -q -a -F "${patterns[@]}" "$binary_text"; then
    fail "$binary holds a build path: $(grep -a -o -F "${patterns[@]}" "$binary_text" | sort -u | head -3 | tr '\n' ' ')"
  else
    ok "$(basename "$binary"): no build path"
  fi
done

[[ $failures -eq 0 ]] || { echo "$failures failed" >&2; exit 1; }
