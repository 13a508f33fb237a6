#!/usr/bin/env bash
# The disc's autorun must start the launcher from the disc's root however it is
# started: by the desktop with the root as current directory, by an absolute or a
# relative path from elsewhere, or through sh. A stand-in launcher records the folder
# it was started in; the disc's root holds a blank, as mount points often do.
# Usage: check-autorun.sh <autorun of the built disc>
set -euo pipefail
autorun=$1
[ -x "$autorun" ] || { echo "FAIL: $autorun is missing or not executable" >&2; exit 1; }
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
root="$work/QUARVELLA DEMO"
mkdir -p "$root" "$work/elsewhere"
cp -p "$autorun" "$root/autorun"
printf '#!/bin/sh\npwd > "%s/started-in"\n' "$work" > "$root/quarvella-demo"
chmod 755 "$root/quarvella-demo"

check() {
  local how=$1 dir=$2
  shift 2
  rm -f "$work/started-in"
  (cd "$dir" && "$@") || { echo "FAIL: $how: autorun failed" >&2; exit 1; }
  local got
  got=$(cat "$work/started-in" 2>/dev/null) || { echo "FAIL: $how: launcher not started" >&2; exit 1; }
  [ "$got" = "$root" ] || { echo "FAIL: $how: launcher started in [$got], expected [$root]" >&2; exit 1; }
}
check "from the root" "$root" ./autorun
check "by absolute path" "$work/elsewhere" "$root/autorun"
check "by relative path" "$work/elsewhere" "../QUARVELLA DEMO/autorun"
check "through sh" "$work/elsewhere" sh "$root/autorun"
echo "autorun starts the launcher in the disc's root in every case"
