#!/usr/bin/env bash
# Runs the forge twice into fresh directories and compares every file.
set -euo pipefail
forge=$1
work=$2
rm -rf "$work"
mkdir -p "$work/a" "$work/b"
"$forge" "$work/a"
"$forge" "$work/b"
count=$(find "$work/a" -type f | wc -l)
if [[ $count -eq 0 ]]; then
  echo "the forge wrote no files" >&2
  exit 1
fi
diff -r "$work/a" "$work/b"
echo "$count files identical"
