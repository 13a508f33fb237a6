#!/usr/bin/env bash
# Starts the launcher on a virtual display and works it as a user would: the splash is
# above the main window at start, holds File > Exit back until its timer hides it and
# stays below an About box opened meanwhile; Help > About opens the About box and its
# button closes it; a double click on the gallery strip opens the gallery. Screenshots
# are kept in $E2E_SHOTS (default /tmp/quarvella-e2e-windows) for a look by eye.
# Bare, or under the window manager named by $E2E_WM.
set -euo pipefail
disc=$(cd "$1" && pwd)
. "$(dirname "$0")/../e2e/session.sh"
on_screen "$0" "$@"

shots=${E2E_SHOTS:-/tmp/quarvella-e2e-windows}
mkdir -p "$shots"
start=$(date +%s%N)
start_launcher "$disc"

fail() { echo "FAIL: $*"; import -window root "$shots/failure.png" || true; exit 1; }
skip() { echo "SKIP: $*"; exit 77; }
elapsed_ms() { echo $(( ($(date +%s%N) - start) / 1000000 )); }
size_of() { client_box "$1" | awk '{print $3 "x" $4}'; }
menu() {  # menu KEY ITEMKEY: chooses an item of the main window's menu bar
  xdotool windowfocus "$main"; xdotool key "alt+$1"; sleep 0.3; xdotool key "$2"; sleep 0.5
}

main=$(wait_for '^Quarvella Demo Version$') || fail "main window never appeared"
splash=$(wait_for '^Published and Distributed By:$') || fail "splash never appeared"
[ "$(size_of "$splash")" = 495x502 ] || fail "splash is $(size_of "$splash")"
centred "$splash" || fail "splash not centred"
[ "$(stack_position "$splash")" -gt "$(stack_position "$main")" ] || fail "splash is below the main window"
sleep 0.2
import -window root "$shots/splash.png"

# Exit is held back while the splash is on its first round. A machine too busy to choose
# it within 7 s of the start cannot tell, and skips.
menu f x
alive=yes; kill -0 "$pid" 2>/dev/null || alive=
splash_up=$(visible '^Published and Distributed By:$')
[ "$(elapsed_ms)" -lt 7000 ] || skip "File > Exit came too late to fall before the splash's first tick"
[ -n "$alive" ] || fail "Exit was not held back by the splash"
[ -n "$splash_up" ] || fail "splash went away before its tick"

# A modal box opened while the splash is up goes above it.
menu h a
about=$(wait_for '^About$') || fail "About box never appeared over the splash"
centred "$about" || fail "About box not centred at its first showing"
# The splash may tick while the two are compared; then there is nothing to compare.
about_at=$(stack_position "$about" || true) splash_at=$(stack_position "$splash" || true)
if [ -n "$splash_at" ] && [ -n "$(visible '^Published and Distributed By:$')" ]; then
  [ "$about_at" -gt "$splash_at" ] || fail "About box is below the splash"
  import -window root "$shots/about-over-splash.png"
else
  echo "note: the splash's tick came before the About box could be compared with it"
fi
xdotool key Return
wait_gone '^About$' || fail "Click Me. did not close the About box"
settles has_keyboard "$main" || fail "the main window lost the keyboard when a box opened during the splash closed"

rest=$((7500 - $(elapsed_ms)))
[ "$rest" -le 0 ] || sleep "$((rest / 1000)).$(printf '%03d' $((rest % 1000)))"
wait_gone '^Published and Distributed By:$' || fail "splash still up after its tick"

menu h a
about=$(wait_for '^About$') || fail "About box never appeared"
[ "$(size_of "$about")" = 357x325 ] || fail "About box is $(size_of "$about")"
centred "$about" || fail "About box not where it was first shown, centred"
sleep 0.3
import -window root "$shots/about.png"
xdotool key Return  # the button has the focus
wait_gone '^About$' || fail "Click Me. did not close the About box"

read -r x y _ h < <(client_box "$main")
strip_x=$((x + 196)); strip_y=$((y + h - 569 + 556))  # the strip, below the menu bar
xdotool mousemove "$strip_x" "$strip_y" click 1
sleep 0.8
[ -z "$(visible '^Sneek Peek')" ] || fail "a single click on the strip opened the gallery"
xdotool mousemove "$strip_x" "$strip_y" click --repeat 2 --delay 80 1
gallery=$(wait_for '^Sneek Peek-Card Deck Samples') || fail "gallery never appeared"
[ "$(size_of "$gallery")" = 518x526 ] || fail "gallery is $(size_of "$gallery")"
centred "$gallery" || fail "gallery not centred"
sleep 0.3
import -window root "$shots/gallery.png"
xdotool key Return
wait_gone '^Sneek Peek' || fail "Click Me. did not close the gallery"

menu f x
for _ in $(seq 50); do kill -0 "$pid" 2>/dev/null || break; sleep 0.1; done
kill -0 "$pid" 2>/dev/null && fail "File > Exit did not end the program"
rc=0; wait "$pid" || rc=$?
[ "$rc" -eq 0 ] || fail "exit code $rc"
echo "splash, Exit guard, About box and gallery as expected${E2E_WM:+ under $E2E_WM}; screenshots in $shots"
