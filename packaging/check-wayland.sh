#!/usr/bin/env bash
# Starts the launcher on a Wayland compositor that runs without any screen, with no X
# display to fall back on, and checks that it keeps running, that its window is drawn
# (a screenshot of the compositor's output must show the cover picture on a background
# of one flat colour; the compositor places the window where it likes), and that the
# window carries the application id that names the desktop entry, by which docks match
# it to its icon, and that it prints nothing.
# Usage: check-wayland.sh <disc folder> <application id>
set -euo pipefail
disc=$(cd "$1" && pwd)
id=$2
command -v weston >/dev/null || { echo "weston is not installed: tools/ensure-packages installs it" >&2; exit 1; }

work=$(mktemp -d)
export XDG_RUNTIME_DIR="$work/runtime"
mkdir -m 700 "$XDG_RUNTIME_DIR"
compositor= launcher=
cleanup() {
  [ -n "$launcher" ] && kill "$launcher" 2>/dev/null
  [ -n "$compositor" ] && kill "$compositor" 2>/dev/null
  wait 2>/dev/null
  rm -rf "$work"
}
trap cleanup EXIT
fail() { echo "FAIL: $*" >&2; [ -f "$work/launcher.log" ] && tail -n 40 "$work/launcher.log" >&2; exit 1; }

cat > "$work/weston.ini" <<'INI'
[shell]
background-color=0xff203040
panel-position=none
INI
# --debug lets the screenshot client in; pixman draws without any graphics card.
weston --config="$work/weston.ini" --backend=headless-backend.so --use-pixman --debug \
  --socket=quarvella-test --width=1024 --height=768 >"$work/weston.log" 2>&1 &
compositor=$!
for _ in $(seq 50); do [ -S "$XDG_RUNTIME_DIR/quarvella-test" ] && break; sleep 0.1; done
[ -S "$XDG_RUNTIME_DIR/quarvella-test" ] || { cat "$work/weston.log" >&2; fail "weston did not start"; }

cd "$disc"
# The client library's protocol trace shows the id the window asks for.
env -u DISPLAY -u QT_QPA_PLATFORM WAYLAND_DISPLAY=quarvella-test WAYLAND_DEBUG=client ./quarvella-demo \
  >"$work/launcher.log" 2>&1 &
launcher=$!

colours=0
for _ in $(seq 40); do
  sleep 0.25
  kill -0 "$launcher" 2>/dev/null || fail "the launcher ended on Wayland"
  rm -f "$work"/shots/*.png; mkdir -p "$work/shots"
  (cd "$work/shots" && WAYLAND_DISPLAY=quarvella-test weston-screenshooter) >/dev/null 2>&1 || continue
  shot=$(ls "$work"/shots/*.png 2>/dev/null | head -n1)
  [ -n "$shot" ] || continue
  colours=$(identify -format %k "$shot")
  [ "$colours" -gt 500 ] && break
done
[ "$colours" -gt 500 ] || fail "no picture drawn on the Wayland output ($colours colours)"
sleep 1
kill -0 "$launcher" 2>/dev/null || fail "the launcher ended on Wayland"
# The disc's own Wayland platform draws it, and no graphics driver is ever loaded.
if [ -d runtime ]; then
  grep -q "$disc/runtime/plugins/platforms/libqwayland-generic.so" "/proc/$launcher/maps" ||
    fail "the launcher did not load the disc's Wayland platform"
fi
! grep -E 'dri|_mesa|libGLX_|libEGL_' "/proc/$launcher/maps" || fail "the launcher loaded a graphics driver"
# Nothing but the protocol trace, whose lines start with a time in brackets: the program
# prints nothing on a Wayland start.
printed=$(grep -v '^\[' "$work/launcher.log" || true)
[ -z "$printed" ] || fail "the launcher printed: $printed"
app_ids=$(grep -o 'set_app_id("[^"]*")' "$work/launcher.log" | sort -u)
[ "$app_ids" = "set_app_id(\"$id\")" ] || fail "the window's application ids are [$app_ids], expected [$id]"
echo "the launcher runs on Wayland as $id and draws its window ($colours colours on the output)"
