#!/usr/bin/env bash
# The launcher as a user meets it, on a virtual screen: the File menu, "More Games", a
# full path typed into the dialog, Enter. The package at that path must start under its
# name as stored, and the main window must have the keyboard again afterwards.
# Usage: more-games-e2e.sh <disc folder> <recorder program> [<stored as> <typed as>
#                          [<most open files>]]
# The package is stored, and typed, under a folder of its own; by default it is typed as
# it is stored. Given a most of open files, the launcher is held to it, as a user's
# limits may hold it, and after the start a category dialog must open and close again
# with the launcher still running.
set -euo pipefail
if [ -z "${E2E_ON_SCREEN:-}" ]; then
  exec env -u QT_QPA_PLATFORM E2E_ON_SCREEN=1 "$(dirname "$0")/../../tools/on-virtual-screen" 1024x768 bash "$0" "$@"
fi
disc=$1
recorder=$2
stored=${3:-Free Games/Star Hopper.qvx}
typed=${4:-$stored}
most=${5:-}

work=$(mktemp -d)
launcher=
cleanup() {
  [ -n "$launcher" ] && kill "$launcher" 2>/dev/null || true
  rm -rf "$work"
}
trap cleanup EXIT

# The package lies outside the disc, in a folder whose name holds a blank.
package="$work/$stored"
mkdir -p "$(dirname "$package")" "$work/records"
cp "$recorder" "$package"
export QUARVELLA_RECORD_DIR="$work/records"

cd "$disc"
held_to_most() {
  # Only 0 to 2 go with it, so that the most counts the same wherever the test runs.
  for fd in /proc/$BASHPID/fd/*; do
    fd=${fd##*/}
    [ "$fd" -gt 2 ] && eval "exec $fd>&-"
  done
  ulimit -n "$most"
  exec ./quarvella-demo
}
if [ -n "$most" ]; then held_to_most & else ./quarvella-demo & fi
launcher=$!

main=$(timeout 20 xdotool search --sync --onlyvisible --name '^Quarvella Demo Version$' | head -n1)
xdotool windowfocus --sync "$main"
sleep 0.5
xdotool key alt+f
sleep 0.3
xdotool key g
dialog=$(timeout 20 xdotool search --sync --onlyvisible --name '^Select A program to Install$' | head -n1)
sleep 0.3
xdotool type --delay 20 "$work/$typed"
[ -n "${E2E_SCREENSHOT:-}" ] && import -window root "$E2E_SCREENSHOT"
xdotool key Return

for _ in $(seq 100); do
  record=$(ls "$work/records"/*.rec 2>/dev/null | head -n1 || true)
  [ -n "$record" ] && break
  sleep 0.1
done
if [ -z "$record" ]; then
  echo "FAIL: no package started" >&2
  exit 1
fi
exe=$(sed -n 's/^exe=//p' "$record")
if [ "$exe" != "$package" ]; then
  echo "FAIL: started [$exe], expected [$package]" >&2
  exit 1
fi
# The program learns its name from its first argument, which must name the file on disk.
name=$(sed -n 's/^arg=//p' "$record" | head -n1)
if [ "$name" != "$package" ]; then
  echo "FAIL: started as [$name], expected [$package]" >&2
  exit 1
fi
if xdotool search --onlyvisible --name '^Select A program to Install$' >/dev/null; then
  echo "FAIL: the dialog is still open" >&2
  exit 1
fi
focus=$(xdotool getwindowfocus)
if [ "$focus" != "$main" ]; then
  echo "FAIL: the main window ($main) did not get the keyboard back (focus: $focus)" >&2
  exit 1
fi
echo "started $exe"
[ -n "$most" ] || exit 0

# A loaded machine may open the menu after the keys meant for it: then the menu is
# closed and asked for again.
category='^Select a card or puzzle game to Install$'
for _ in 1 2 3; do
  xdotool key alt+f
  sleep 0.3
  xdotool key Down Return
  for _ in $(seq 50); do
    kill -0 "$launcher" 2>/dev/null || { echo "FAIL: the launcher ended as the category dialog opened" >&2; exit 1; }
    xdotool search --onlyvisible --name "$category" >/dev/null && break 2
    sleep 0.1
  done
  xdotool key Escape Escape
done
xdotool search --onlyvisible --name "$category" >/dev/null || { echo "FAIL: the category dialog did not open" >&2; exit 1; }
xdotool key Escape
sleep 0.5
if ! kill -0 "$launcher" 2>/dev/null; then
  echo "FAIL: the launcher ended with the category dialog" >&2
  exit 1
fi
echo "a category dialog opened and closed with at most $most open files"
