#!/usr/bin/env bash
# The fonts' cache made with the disc: a copy of the disc elsewhere (its times kept, as
# a mounted image keeps them) takes its fonts from the cache and scans none; a copy
# whose fonts' folder has another time scans the fonts, as without a cache, and writes
# no cache. Both draw the splash's and the menu's texts with
# the same pixels.
# Usage: check-font-cache.sh <disc folder>
set -euo pipefail
if [ -z "${E2E_ON_SCREEN:-}" ]; then
  exec env -u QT_QPA_PLATFORM E2E_ON_SCREEN=1 "$(dirname "$0")/../tools/on-virtual-screen" 800x600 bash "$0" "$@"
fi
disc=$(cd "$1" && pwd)
fail() { echo "FAIL: $*" >&2; exit 1; }
. "$(dirname "$0")/../tests/support/scratch.sh"

shot() {  # window, file, width, height, x, y within the window
  local window=$1 w=$3 h=$4 x=$5 y=$6 out=$2 X Y WIDTH HEIGHT SCREEN
  eval "$(xdotool getwindowgeometry --shell "$window")"
  import -window root -crop "${w}x${h}+$((X + x))+$((Y + y))" +repage "$out"
}

# Takes the shot until two in a row are the same: the window has finished drawing it.
settled() {
  local out=$1 window=$2
  shift 2
  shot "$window" "$out" "$@"
  for _ in $(seq 50); do
    sleep 0.1
    shot "$window" "$out.next.png" "$@"
    [ "$(compare -metric AE "$out" "$out.next.png" null: 2>&1 || true)" = 0 ] && return
    mv "$out.next.png" "$out"
  done
  fail "$out never stopped changing"
}
# Starts the copy in $1, leaves $1.splash.png, $1.menu.png and in $1.scanned a line for
# each font fontconfig scanned: its debug output, line-buffered so that none is lost at
# the end, "\tScanning file <font>...done" (the first without its start, which fontconfig
# prints before it has read FC_DEBUG).
run() {
  local copy=$1 splash
  (cd "$copy" && FC_DEBUG=128 exec stdbuf -oL ./quarvella-demo) 2>/dev/null |
    grep --line-buffered -e 'Scanning file' -e '^done$' >"$copy.scanned" &
  launcher=$!
  local main
  main=$(timeout 60 xdotool search --sync --onlyvisible --name '^Quarvella Demo Version$' | head -n1) ||
    fail "$copy: no main window"
  splash=$(timeout 20 xdotool search --sync --onlyvisible --name '^Published and Distributed By:$' | head -n1) ||
    fail "$copy: no splash"
  settled "$copy.splash.png" "$splash" 200 24 120 470
  for _ in $(seq 300); do
    [ -z "$(xdotool search --onlyvisible --name '^Published and Distributed By:$' 2>/dev/null)" ] && break
    sleep 0.1
  done
  shot "$main" "$copy.closed.png" 300 180 0 0
  xdotool windowfocus --sync "$main" key alt+f
  for _ in $(seq 100); do
    shot "$main" "$copy.menu.png" 300 180 0 0
    [ "$(compare -metric AE "$copy.closed.png" "$copy.menu.png" null: 2>&1 || true)" != 0 ] && break
    sleep 0.1
  done
  settled "$copy.menu.png" "$main" 300 180 0 0
  kill "$(xdotool getwindowpid "$main")"
  wait "$launcher" 2>/dev/null || true
  launcher=
}

ls "$disc"/runtime/fontcache/*.cache-* >/dev/null 2>&1 || fail "the disc has no fonts' cache"
cp -a "$disc" "$work/cached"
cp -a "$disc" "$work/scanned"
touch "$work/scanned/runtime/fonts"
ls -l --full-time "$work/scanned/runtime/fontcache" >"$work/cache-before"
run "$work/cached"
run "$work/scanned"

fonts=$(ls "$disc"/runtime/fonts/*.ttf | wc -l)
[ ! -s "$work/cached.scanned" ] || fail "with the cache, fonts were scanned: $(cat "$work/cached.scanned")"
[ "$(wc -l <"$work/scanned.scanned")" = "$fonts" ] ||
  fail "with the cache out of date, $(wc -l <"$work/scanned.scanned") of $fonts fonts were scanned"
ls -l --full-time "$work/scanned/runtime/fontcache" | diff "$work/cache-before" - ||
  fail "the launcher wrote to the disc's fonts' cache"
for part in splash menu; do
  [ "$(compare -metric AE "$work/cached.$part.png" "$work/scanned.$part.png" null: 2>&1 || true)" = 0 ] ||
    fail "the $part's text is drawn differently with the cache and without"
done
echo "the disc's fonts' cache is taken where the disc is copied, no font scanned; out of date, the $fonts fonts are scanned; same pixels"
