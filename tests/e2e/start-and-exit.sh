#!/usr/bin/env bash
# Starts the launcher from the disc with stray arguments, finds its main window, waits
# out the splash, chooses File > Exit from the keyboard and expects exit code 0. Also
# checks the one-line message when there is no display at all.
set -euo pipefail
disc=$(cd "$1" && pwd)

if [ -z "${E2E_INNER:-}" ]; then
  out=$(env -u DISPLAY -u WAYLAND_DISPLAY -u QT_QPA_PLATFORM "$disc/quarvella-demo" 2>&1) && {
    echo "started without a display"; exit 1; }
  case "$out" in
    *"no display found"*) ;;
    *) echo "unexpected output without a display: $out"; exit 1 ;;
  esac
  exec env -u QT_QPA_PLATFORM E2E_INNER=1 xvfb-run -a -s "-screen 0 1024x768x24" "$0" "$@"
fi

cd "$(mktemp -d)"  # not the disc: the launcher must not depend on where it is started
"$disc/quarvella-demo" --stray -argument &
pid=$!
wid=
for _ in $(seq 100); do
  wid=$(xdotool search --onlyvisible --name '^Quarvella Demo Version$' 2>/dev/null | head -1) || true
  [ -n "$wid" ] && break
  sleep 0.1
done
[ -n "$wid" ] || { echo "main window never appeared"; kill "$pid"; exit 1; }

# Exit is held back while the splash is on its first round.
xdotool windowfocus "$wid"; xdotool key alt+f; sleep 0.3; xdotool key x; sleep 0.5
kill -0 "$pid" 2>/dev/null || { echo "Exit was not held back by the splash"; exit 1; }

sleep 7.5
xdotool windowfocus "$wid"; xdotool key alt+f; sleep 0.3; xdotool key x
for _ in $(seq 50); do kill -0 "$pid" 2>/dev/null || break; sleep 0.1; done
if kill -0 "$pid" 2>/dev/null; then echo "File > Exit did not end the program"; kill "$pid"; exit 1; fi
rc=0; wait "$pid" || rc=$?
[ "$rc" -eq 0 ] || { echo "exit code $rc"; exit 1; }
echo "started, held Exit during the splash, exited with 0"
