#!/usr/bin/env bash
# Remakes the README's screenshots from a build: starts the launcher from the build's
# sample disc on a virtual screen, opens each window the way a user does (keys where
# there are keys, a double click on the gallery strip) and saves each window alone.
# Usage: docs/screenshots.sh [build folder] [output folder]
# QT_SCALE_FACTOR is passed on, so QT_SCALE_FACTOR=2 shows the windows at twice the size.
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
build=$(cd "${1:-$top/build}" && pwd)
out=$(mkdir -p "${2:-$top/docs}" && cd "${2:-$top/docs}" && pwd)
if [ -z "${SCREENSHOTS_ON_SCREEN:-}" ]; then
  exec env -u QT_QPA_PLATFORM -u WAYLAND_DISPLAY SCREENSHOTS_ON_SCREEN=1 \
    "$top/tools/on-virtual-screen" "${SCREEN_SIZE:-1280x1024}" "$0" "$build" "$out"
fi

# The launcher runs from a copy of the disc under its volume name, so the file-open
# dialog shows a short path like the one a user sees; a random folder when that is taken.
work=/tmp/QUARVELLA_DEMO
mkdir "$work" 2>/dev/null || work=$(mktemp -d)
launcher=
trap '[ -n "$launcher" ] && kill "$launcher" 2>/dev/null; rm -rf "$work"' EXIT
cp -a "$build/disc/." "$work"
window() { timeout 20 xdotool search --sync --onlyvisible --name "$1" | head -n1; }
shoot() { import -window "$1" "$out/$2.png"; echo "$out/$2.png"; }
keys() { xdotool windowfocus --sync "$main"; for k in "$@"; do xdotool key "$k"; sleep 0.4; done; }

cd "$work"
./quarvella-demo &
launcher=$!
main=$(window '^Quarvella Demo Version$')
splash=$(window '^Published and Distributed By:$')
sleep 1
shoot "$splash" splash
# The splash hides itself after seven seconds.
while xdotool search --onlyvisible --name '^Published and Distributed By:$' >/dev/null; do sleep 0.3; done
sleep 0.5
shoot "$main" main-window

keys alt+h a
about=$(window '^About$')
sleep 0.5
shoot "$about" about
xdotool windowfocus --sync "$about" key Return
sleep 0.5

# File > Card and Puzzle Games: the menu opens on its first item.
keys alt+f Down Return
dialog=$(window '^Select a card or puzzle game to Install$')
sleep 1
shoot "$dialog" file-open-dialog
xdotool windowfocus --sync "$dialog" key Escape
sleep 0.5

# The gallery opens on a double click on the strip along the main window's foot.
eval "$(xdotool getwindowgeometry --shell "$main")"
xdotool mousemove --window "$main" $((WIDTH / 2)) $((HEIGHT - HEIGHT / 50)) click --repeat 2 --delay 80 1
gallery=$(window '^Sneek Peek')
sleep 1
shoot "$gallery" gallery
