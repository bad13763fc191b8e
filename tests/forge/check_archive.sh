#!/usr/bin/env bash
# Forges the data and checks qvane.dat: Info-ZIP finds every member intact,
# the pictures the sections ask for are there, and the members are spread
# over stored, shrunk, deflated and all four implode variants (the object
# files over all four methods).
# Usage: check_archive.sh FORGE QVDATA WORKDIR
set -euo pipefail
forge=$1 qvdata=$2 dir=$3
fail() { echo "FAIL: $*" >&2; exit 1; }
rm -rf "$dir" && mkdir -p "$dir"
"$forge" "$dir"
archive=$dir/qvane.dat
unzip -tq "$archive" >/dev/null || fail "unzip -t: $(unzip -t "$archive" 2>&1 | tail -3)"
listing=$("$qvdata" list "$archive")
echo "$listing"
for name in 2d/loading.vrk fly/orvatit.vrk fly/qvanetit.vrk fly/light.vrk 2d/twirl.vrk 2d/wobble.pcx; do
  grep -q " $name\$" <<<"$listing" || fail "member $name missing"
done
# Columns: method number, method name, flags, compressed, size, name.
for variant in '0 stored' '1 shrunk' '8 deflated' '6 imploded 0' '6 imploded 2' '6 imploded 4' '6 imploded 6'; do
  read -r number method flags <<<"$variant"
  awk -v n="$number" -v m="$method" -v f="${flags:-}" \
    '$1 == n && $2 == m && (f == "" || $3 == f) { found = 1 } END { exit !found }' <<<"$listing" ||
    fail "no member with method $variant"
done
# The object files too use every method, so that the show's start-up reads
# each decoder's output in the pieces the object reader asks for.
for number in 0 1 6 8; do
  awk -v n="$number" '$1 == n && $NF ~ /\.v3d$/ { found = 1 } END { exit !found }' <<<"$listing" ||
    fail "no object file with method $number"
done
echo "forge archive check passed"
