#!/usr/bin/env bash
# The launcher on a Wayland desktop, with no X display to fall back on: the compositor
# named by $E2E_COMPOSITOR (weston, mutter or kwin) runs nested in a virtual X screen, so
# that the keyboard can work the program and a screenshot shows what a user sees. Checks
# that the program prints nothing, that the main window has a title bar (drawn by the
# program, or by the compositor where it offers to), that the splash and the About box
# name the main window as their parent, and that the menus open the About box, close it
# and end the program; under kwin also that the main window can neither be raised over
# the box nor closed behind it. Also that the window is drawn by the disc's own Wayland
# platform without any graphics driver, and carries the application id that names the
# desktop entry, by which docks match it to its icon. Where the compositor puts each
# window is its own call. Screenshots are kept in $E2E_SHOTS (default
# /tmp/quarvella-e2e-wayland).
# Usage: wayland-desktop.sh <disc folder> <application id>
set -euo pipefail
disc=$(cd "$1" && pwd)
id=$2
. "$(dirname "$0")/../e2e/session.sh"
on_screen "$0" "$@"

compositor=${E2E_COMPOSITOR:-weston}
shots=${E2E_SHOTS:-/tmp/quarvella-e2e-wayland}/$compositor
mkdir -p "$shots"
work=$(mktemp -d)
export XDG_RUNTIME_DIR="$work/runtime"
mkdir -m 700 "$XDG_RUNTIME_DIR"
server= launcher=
cleanup() {
  [ -n "$launcher" ] && kill "$launcher" 2>/dev/null
  [ -n "$server" ] && kill -- "-$server" 2>/dev/null
  wait 2>/dev/null
  rm -rf "$work"
}
trap cleanup EXIT
fail() {
  echo "FAIL under $compositor: $*"
  import -window root "$shots/failure.png" || true
  grep -v '^\[' "$work/launcher.log" | tail -n 20 || true
  exit 1
}
skip() { echo "SKIP: $*"; exit 77; }

socket=quarvella-test
case "$compositor" in
  weston)
    command -v weston >/dev/null || skip "weston is not installed"
    cmd=(weston --backend=x11-backend.so --use-pixman --width=1024 --height=768 --socket=$socket) ;;
  mutter)
    command -v mutter >/dev/null || skip "mutter is not installed (tools/ensure-packages desktops)"
    export MUTTER_DEBUG_DUMMY_MODE_SPECS=1024x768
    cmd=(dbus-run-session -- mutter --wayland --nested --no-x11 --wayland-display=$socket) ;;
  kwin)
    kwin=$(command -v kwin_wayland) || skip "kwin_wayland is not installed (tools/ensure-packages desktops)"
    # Its file capability lets it raise its own limits; a sandbox that refuses programs
    # with capabilities refuses it to start at all. A copy runs without.
    if ! "$kwin" --version >/dev/null 2>&1; then
      cp "$kwin" "$work/kwin_wayland"
      kwin=$work/kwin_wayland
      "$kwin" --version >/dev/null 2>&1 || skip "kwin_wayland does not start here"
    fi
    cmd=(dbus-run-session -- "$kwin" --x11-display "$DISPLAY" --socket=$socket --width 1024 --height 768
         --no-lockscreen --no-global-shortcuts --no-kactivities) ;;
  *) fail "unknown compositor $compositor" ;;
esac
# A session of its own, ended whole with the test.
setsid "${cmd[@]}" >"$work/compositor.log" 2>&1 &
server=$!
deadline=$((SECONDS + 60))
until [ -S "$XDG_RUNTIME_DIR/$socket" ]; do
  kill -0 "$server" 2>/dev/null || { tail -n 20 "$work/compositor.log"; fail "the compositor ended before it took connections"; }
  [ "$SECONDS" -lt "$deadline" ] || fail "the compositor did not start in 60 s"
  sleep 0.1
done

# The client library's protocol trace goes to the same log as anything the program
# prints: each of its lines starts with a time in brackets.
(cd "$work" && exec env -u DISPLAY -u QT_QPA_PLATFORM WAYLAND_DISPLAY=$socket WAYLAND_DEBUG=client \
  "$disc/quarvella-demo" >"$work/launcher.log" 2>&1) &
launcher=$!

# The toplevel a window of the given title has, as the trace names it ("xdg_toplevel@N").
toplevel_of() {
  awk -v title="$1" '
    /-> xdg_surface@[0-9]+\.get_toplevel/ { match($0, /xdg_toplevel@[0-9]+/); last = substr($0, RSTART, RLENGTH) }
    index($0, "-> " last ".set_title(\"" title "\")") { found = last }
    END { if (found) print found }' "$work/launcher.log"
}
wait_toplevel() {
  local deadline=$((SECONDS + 60)) t
  while [ "$SECONDS" -lt "$deadline" ]; do
    t=$(toplevel_of "$1") && [ -n "$t" ] && { echo "$t"; return 0; }
    kill -0 "$launcher" 2>/dev/null || return 1
    sleep 0.1
  done
  return 1
}
wait_trace() {
  local deadline=$((SECONDS + ${2:-30}))
  until grep -qF -- "$1" "$work/launcher.log"; do
    [ "$SECONDS" -lt "$deadline" ] || return 1
    sleep 0.1
  done
}
silent() {
  local printed
  printed=$(grep -v '^\[' "$work/launcher.log" || true)
  [ -z "$printed" ] || fail "the program printed: $printed"
}
owned() {
  grep -qF -- "-> $1.set_parent($main)" "$work/launcher.log" || fail "the $2 does not name the main window as its parent"
}

main=$(wait_toplevel 'Quarvella Demo Version') || fail "the main window never appeared"
splash=$(wait_toplevel 'Published and Distributed By:') || fail "the splash never appeared"
owned "$splash" splash
# A title bar: the program draws one around its window (the window geometry it gives then
# includes it: wider than the 393 pixels of the client area), or the compositor draws it
# when the program's request for a server-side decoration is answered with that mode.
main_surface=$(grep -F "(new id $main)" "$work/launcher.log" | grep -o 'xdg_surface@[0-9]*' | head -n1)
decorated=
if grep -E -- "-> $main_surface\.set_window_geometry\([0-9-]+, [0-9-]+, ([4-9][0-9]{2}|39[4-9])," "$work/launcher.log" >/dev/null; then
  decorated="drawn by the program"
elif grep -qF "zxdg_toplevel_decoration_v1" "$work/launcher.log" &&
     grep -E 'zxdg_toplevel_decoration_v1@[0-9]+\.configure\(2\)' "$work/launcher.log" >/dev/null; then
  decorated="drawn by the compositor"
fi
[ -n "$decorated" ] || fail "the main window has no title bar"
sleep 0.5
import -window root "$shots/splash.png"
[ "$(identify -format %k "$shots/splash.png")" -gt 500 ] || fail "no picture drawn on the output"
# The disc's own Wayland platform draws it, and no graphics driver is ever loaded.
if [ -d "$disc/runtime" ]; then
  grep -q "$disc/runtime/plugins/platforms/libqwayland-generic.so" "/proc/$launcher/maps" ||
    fail "the launcher did not load the disc's Wayland platform"
fi
! grep -E 'dri|_mesa|libGLX_|libEGL_' "/proc/$launcher/maps" || fail "the launcher loaded a graphics driver"
app_ids=$(grep -o 'set_app_id("[^"]*")' "$work/launcher.log" | sort -u)
[ "$app_ids" = "set_app_id(\"$id\")" ] || fail "the window's application ids are [$app_ids], expected [$id]"

# The splash hides itself at its tick; the keyboard then works the main window's menus
# where the compositor gives it back to the main window (weston waits for a click).
wait_trace "-> $splash.destroy()" 30 || fail "the splash did not hide"
if [ "$compositor" = weston ]; then
  silent
  echo "Wayland under weston: title bar $decorated, splash owned by the main window, nothing printed"
  exit 0
fi
# The keyboard goes to the compositor's window on the X screen, the only one there.
output=$(xwininfo -root -children | awk '/^ *0x[0-9a-f]+ "/ {print $1; exit}')
xdotool windowfocus "$output"
xdotool mousemove 512 384
sleep 0.5
import -window root "$shots/main.png"
xdotool key alt+h; sleep 0.3; xdotool key a
about=$(wait_toplevel 'About') || fail "Alt+H, A did not open the About box"
owned "$about" "About box"
sleep 0.5
import -window root "$shots/about.png"
if [ "$compositor" = kwin ]; then
  # KDE's compositor keeps a child above its parent. The main window, found on kwin's
  # black background before the box opened, is clicked on its title bar and on its close
  # button (the last button of the bar): the box stays above it, and the program runs on.
  read -r w h x y < <(convert "$shots/main.png" -fuzz 3% -trim -format '%w %h %X %Y\n' info: | tr -d +)
  box=$(pixel 512 384)
  xdotool mousemove $((x + w / 2)) $((y + 10)) click 1
  sleep 0.8
  [ "$(pixel 512 384)" = "$box" ] || fail "a click on the main window raised it over the About box"
  xdotool mousemove $((x + w - 18)) $((y + 18)) click 1
  sleep 0.8
  kill -0 "$launcher" 2>/dev/null || fail "the main window's close button ended the program behind the About box"
  [ "$(pixel 512 384)" = "$box" ] || fail "the About box went when the main window was asked to close"
  import -window root "$shots/about-kept.png"
fi
xdotool key Return
wait_trace "-> $about.destroy()" || fail "Click Me. did not close the About box"
sleep 0.3
xdotool key alt+f; sleep 0.3; xdotool key x
for _ in $(seq 50); do kill -0 "$launcher" 2>/dev/null || break; sleep 0.1; done
kill -0 "$launcher" 2>/dev/null && fail "File > Exit did not end the program"
rc=0; wait "$launcher" || rc=$?
launcher=
[ "$rc" -eq 0 ] || fail "exit code $rc"
silent
echo "Wayland under $compositor: title bar $decorated, splash and About box owned by the main window, nothing printed"
