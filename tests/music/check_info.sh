#!/usr/bin/env bash
# openmpt123 must read the forged module without complaint: a ProTracker
# module of 4 channels that plays at least 5:25 before it loops.
set -euo pipefail
forge=$1
work=$2
rm -rf "$work"
mkdir -p "$work"
"$forge" "$work"
info=$(openmpt123 --info "$work/qvane.mod" 2>&1)
echo "$info"
fail() { echo "FAIL: $*" >&2; exit 1; }
if grep -qiE 'warn|error' <<<"$info"; then fail "openmpt123 reported a problem"; fi
grep -q '^Type\.*: mod ' <<<"$info" || fail "not read as a ProTracker module"
grep -q '^Channels\.*: 4$' <<<"$info" || fail "not 4 channels"
duration=$(sed -n 's/^Duration\.*: \([0-9]*\):\([0-9.]*\)$/\1 \2/p' <<<"$info")
[[ -n $duration ]] || fail "no duration"
awk -v d="$duration" 'BEGIN { split(d, f, " "); s = f[1] * 60 + f[2]; exit !(s >= 325) }' ||
  fail "duration $duration shorter than 5:25"
