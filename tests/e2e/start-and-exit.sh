#!/usr/bin/env bash
# Starts the launcher from the disc with stray arguments, finds its main window, waits
# out the splash, chooses File > Exit from the keyboard and expects exit code 0; bare, or
# under the window manager named by $E2E_WM. Also checks the one-line message and exit
# code 1 when there is no display at all, when the display named cannot be opened and
# when the platform asked for cannot be loaded.
set -euo pipefail
disc=$(cd "$1" && pwd)
. "$(dirname "$0")/session.sh"

if [ -z "${E2E_INNER:-}" ]; then
  expect_refusal() {  # what, expected text, environment...
    local what=$1 text=$2 out rc=0
    shift 2
    out=$(env -u DISPLAY -u WAYLAND_DISPLAY -u WAYLAND_SOCKET -u QT_QPA_PLATFORM "$@" "$disc/quarvella-demo" 2>&1) || rc=$?
    [ "$rc" -eq 1 ] || { echo "$what: exit code $rc, expected 1: $out"; exit 1; }
    [ "$(printf '%s\n' "$out" | wc -l)" -eq 1 ] || { echo "$what: more than one line: $out"; exit 1; }
    case "$out" in
      *"$text"*) ;;
      *) echo "$what: unexpected output: $out"; exit 1 ;;
    esac
  }
  expect_refusal "no display" "no display found"
  expect_refusal "an X display nobody serves" "cannot open the display (DISPLAY=:4711)" DISPLAY=:4711
  expect_refusal "a dead compositor" "cannot open the display (WAYLAND_DISPLAY=quarvella-nobody)" \
    XDG_RUNTIME_DIR=/tmp WAYLAND_DISPLAY=quarvella-nobody
  expect_refusal "a platform nobody ships" 'the display platform "bogus" cannot be loaded' QT_QPA_PLATFORM=bogus
fi
on_screen "$0" "$@"

start_launcher "$disc" --stray -argument
wid=$(wait_for '^Quarvella Demo Version$') || { echo "main window never appeared"; exit 1; }

# Exit is held back while the splash is on its first round.
xdotool windowfocus "$wid"; xdotool key alt+f; sleep 0.3; xdotool key x; sleep 0.5
kill -0 "$pid" 2>/dev/null || { echo "Exit was not held back by the splash"; exit 1; }

sleep 7.5
xdotool windowfocus "$wid"; xdotool key alt+f; sleep 0.3; xdotool key x
for _ in $(seq 50); do kill -0 "$pid" 2>/dev/null || break; sleep 0.1; done
if kill -0 "$pid" 2>/dev/null; then echo "File > Exit did not end the program"; exit 1; fi
rc=0; wait "$pid" || rc=$?
[ "$rc" -eq 0 ] || { echo "exit code $rc"; exit 1; }
echo "started${E2E_WM:+ under $E2E_WM}, held Exit during the splash, exited with 0"
