#!/usr/bin/env bash
# The launcher at QT_SCALE_FACTOR=2 on a 1920x1080 screen: the main window's title bar
# and menu are on screen, and the splash draws its pictures from the artwork painted at
# twice the size, pixel for pixel: the scene on screen is the @2x bitmap, unstretched.
# Usage: scale2.sh <disc folder> <assets folder>
set -euo pipefail
disc=$(cd "$1" && pwd)
assets=$(cd "$2" && pwd)
. "$(dirname "$0")/../e2e/session.sh"
on_screen "$0" "$@"

work=$(mktemp -d)
cd "$work"
"$disc/quarvella-demo" &
pid=$!
trap 'kill "$pid" 2>/dev/null || true; [ -n "${E2E_WM_PID:-}" ] && kill "$E2E_WM_PID" 2>/dev/null; rm -rf "$work"' EXIT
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
import -window root -crop "640x480+$((sx + 32))+$((sy + 288))" +repage "$work/scene.png"
differ=$(compare -metric AE "$work/scene.png" "$assets/quarvella-scene@2x.bmp" null: 2>&1) || true
[ "$differ" = 0 ] || fail "the scene on screen differs from the @2x artwork in $differ pixels"
echo "scale 2: title bar on screen, pictures drawn from the artwork painted at twice the size"
