#!/usr/bin/env bash
# scripts/windows-deps on a machine whose installed libraries are older than
# what the archive serves: a stand-in dpkg-query, first on PATH, reports for
# each package whose source is fetched a revision the archive no longer
# serves. The source fetch must still succeed, taking the archive's current
# version of the same source package and saying so in one line per package.
# Nothing is built: --fetch-only downloads the tarballs into a temporary
# folder. Needs the network (the Debian archive), as the Windows build does.
set -uo pipefail
ROOT=$(cd "$(dirname "$0")/../.." && pwd)
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
failures=0
fail() { echo "FAIL: $*" >&2; failures=$((failures + 1)); }

# package -> the installed source version the stand-in reports. libpng's is a
# revision that was served once and retired by security updates; the others
# sort just below their real installed versions, which no archive serves.
real_source() { dpkg-query -W -f='${source:Package}=${source:Version}' "$1"; }
declare -A stale=(
  [libpng-dev]=libpng1.6=1.6.39-2+deb12u1
  [libsdl2-dev]="$(real_source libsdl2-dev)~old1"
  [libopenmpt-dev]="$(real_source libopenmpt-dev)~old1"
  [ffmpeg]="$(real_source ffmpeg)~old1"
)
mkdir -p "$work/bin"
{
  echo '#!/usr/bin/env bash'
  echo 'if [[ $1 == -W && $2 == *source:Version* ]]; then'
  echo '  case $3 in'
  for p in "${!stale[@]}"; do echo "    $p) printf '%s' '${stale[$p]}'; exit 0 ;;"; done
  echo '  esac'
  echo 'fi'
  echo 'exec /usr/bin/dpkg-query "$@"'
} >"$work/bin/dpkg-query"
chmod +x "$work/bin/dpkg-query"

# scripts/windows-deps --fetch-only [--ffmpeg] with the stand-in; checks that
# every listed package came from the archive in place of its stale version.
check_fetch() {
  local what=$1
  shift
  local out=$work/out err=$work/err
  if ! PATH=$work/bin:$PATH XDG_CACHE_HOME=$work/cache "$ROOT/scripts/windows-deps" --fetch-only "$@" \
      >"$out" 2>"$err"; then
    fail "$what: the source fetch failed:"
    cat "$err" >&2
    return
  fi
  local p name old taken
  for p in "${!stale[@]}"; do
    # ffmpeg's source is fetched alone, the libraries' together.
    if [[ $what == ffmpeg ]]; then [[ $p == ffmpeg ]] || continue; else [[ $p != ffmpeg ]] || continue; fi
    name=${stale[$p]%%=*} old=${stale[$p]#*=}
    taken=$(sed -n "s/^$name=//p" "$out")
    [[ -n $taken && $taken != "$old" ]] || fail "$what: $name: took '${taken}' in place of the stale $old"
    grep -qxF "windows-deps: taking $name $taken, the archive's current version: it no longer serves the installed $old" "$err" ||
      fail "$what: no line says why $name $taken was taken; stderr: $(cat "$err")"
    echo "$what: $name $old -> $taken"
  done
  [[ -z $(ls -A "$work/cache/quorvane" 2>/dev/null) ]] || fail "$what: --fetch-only left files in the cache"
}
check_fetch libraries
check_fetch ffmpeg --ffmpeg

if [[ $failures -gt 0 ]]; then
  echo "deps_fallback_test: $failures failed" >&2
  exit 1
fi
echo "deps_fallback_test: passed"
