#!/usr/bin/env bash
# The launcher at QT_SCALE_FACTOR=2 on a 1920x1080 screen: the main window's title bar
# and menu are on screen, and the splash draws its pictures from the artwork painted at
# twice the size, pixel for pixel: the scene on screen is the @2x bitmap, unstretched.
# Usage: scale2.sh <disc folder> <assets folder>
set -euo pipefail
disc=$(cd "$1" && pwd)
assets=$(cd "$2" && pwd)
. "$(dirname "$0")/../e2e/session.sh"
if [ -z "${E2E_INNER:-}" ]; then
  # Every picture has its twin painted at twice the size.
  for one in "$assets"/*.bmp; do
    case "$one" in *@2x.bmp) continue ;; esac
    two=${one%.bmp}@2x.bmp
    [ -f "$two" ] || { echo "FAIL: no $(basename "$two")"; exit 1; }
    read -r w h < <(identify -format '%w %h\n' "$one")
    [ "$(identify -format '%w %h' "$two")" = "$((2 * w)) $((2 * h))" ] || { echo "FAIL: $(basename "$two") is not twice $(basename "$one")"; exit 1; }
  done
fi
on_screen "$0" "$@"

start_launcher "$disc"
fail() { echo "FAIL at scale ${QT_SCALE_FACTOR:-1}: $*"; import -window root /tmp/quarvella-e2e-scale2-failure.png || true; exit 1; }

main=$(wait_for '^Quarvella Demo Version$') || fail "main window never appeared"
splash=$(wait_for '^Published and Distributed By:$') || fail "splash never appeared"
read -r _ _ w h < <(client_box "$main")
[ "$w" -eq 786 ] || fail "main window is $w pixels wide, not twice 393"
read -r x y _ _ < <(outer_box "$main")
[ "$y" -ge 0 ] && [ "$x" -ge 0 ] || fail "main window's title bar off screen at $x,$y"

sleep 0.5
read -r sx sy sw sh < <(client_box "$splash")
[ "$sw $sh" = "990 1004" ] || fail "splash is ${sw}x$sh"
# The splash's large picture sits at 16,144 of the splash, 320x240 stated pixels.
import -window root -crop "640x480+$((sx + 32))+$((sy + 288))" +repage "$E2E_WORK/scene.png"
differ=$(compare -metric AE "$E2E_WORK/scene.png" "$assets/quarvella-scene@2x.bmp" null: 2>&1) || true
[ "$differ" = 0 ] || fail "the scene on screen differs from the @2x artwork in $differ pixels"
echo "scale 2: title bar on screen, pictures drawn from the artwork painted at twice the size"
