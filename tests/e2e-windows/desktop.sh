#!/usr/bin/env bash
# The launcher on a desktop as a user meets it, bare or under the window manager named by
# $E2E_WM: windows centred by their outer frame, the keyboard with the main window after
# the splash hides and after every box and dialog closes (Alt+F works without a click),
# and under a window manager the title-bar actions each border style allows: the main
# window minimises, maximises (the black area grows, the pictures stay), restores and
# keeps its size against a drag of its frame; the About box and the gallery have a close
# button only; the file dialog sits where its own rule puts it; minimising or maximising a
# dialog brings it straight back as it was. The splash, the boxes and the file dialog are
# transient for the main window; under a window manager, while the About box is up, a
# click on the main window's title bar does not raise it over the box and its close
# button does not end the program.
# With $E2E_SCREEN at 640x480 it checks only that the title bar and menu stay on screen.
set -euo pipefail
disc=$(cd "$1" && pwd)
. "$(dirname "$0")/../e2e/session.sh"
on_screen "$0" "$@"

start_launcher "$disc"
shots=${E2E_SHOTS:-/tmp/quarvella-e2e-desktop}
mkdir -p "$shots"
fail() { echo "FAIL${E2E_WM:+ under $E2E_WM}: $*"; import -window root "$shots/failure.png" || true; exit 1; }
managed() { [ -n "${E2E_WM:-}" ]; }
# A dialog frame: centred by its outer size, and with no maximise and no resizing.
dialog_frame() {
  sleep 0.3
  centred "$1" || fail "$2 not centred by its outer frame"
  if managed; then
    local actions
    actions=$(allowed_actions "$1")
    case "$actions" in *MAXIMIZE*|*RESIZE*) fail "the $2 can be maximised or resized: $actions" ;; esac
  fi
}
# Every other window names the main window as the one it belongs to.
owned() {
  [ "$(transient_for "$1")" = "$(printf '0x%x' "$main")" ] ||
    fail "the $2 is transient for [$(transient_for "$1")], not the main window $(printf '0x%x' "$main")"
}

main=$(wait_for '^Quarvella Demo Version$') || fail "main window never appeared"
splash=$(wait_for '^Published and Distributed By:$') || fail "splash never appeared"
[ "$(frame_of "$splash")" = "0 0 0 0" ] || fail "the splash has a frame: $(frame_of "$splash")"
owned "$splash" splash
read -r _ _ _ top _ < <(echo "x $(frame_of "$main")")
if managed; then
  [ "$top" -gt 0 ] || fail "the window manager put no title bar on the main window"
fi
read -r mx my mw mh < <(outer_box "$main")

if [ "${E2E_SCREEN:-}" = 640x480 ]; then
  # Too low to centre: the top edge at 0, title bar and menu on screen, and the menu works.
  [ "$my" -eq 0 ] || fail "main window's outer top at $my on a small screen"
  [ "$mx" -ge 0 ] && [ $((mx + mw)) -le 640 ] || fail "main window reaches past the sides: $mx+$mw"
  wait_gone '^Published and Distributed By:$' || sleep 7.5
  wait_gone '^Published and Distributed By:$' || fail "splash still up after its tick"
  settles has_keyboard "$main" || fail "main window lost the keyboard when the splash hid"
  xdotool key alt+h; sleep 0.3; xdotool key a
  about=$(wait_for '^About$') || fail "Help > About did not open the box on a small screen"
  read -r ax ay aw ah < <(outer_box "$about")
  [ "$ay" -ge 0 ] && [ $((ay + ah)) -le 480 ] || fail "About box off screen: $ay+$ah"
  import -window root "$shots/small-screen.png"
  xdotool key Return
  wait_gone '^About$' || fail "the About box did not close"
  echo "640x480${E2E_WM:+ under $E2E_WM}: title bar and menu on screen, the menu works"
  exit 0
fi

centred "$main" || fail "main window not centred by its outer frame"
centred "$splash" || fail "splash not centred"

# Nobody touches anything: when the splash hides, the keyboard is with the main window.
wait_gone '^Published and Distributed By:$' || sleep 7.5
wait_gone '^Published and Distributed By:$' || fail "splash still up after its tick"
settles has_keyboard "$main" || fail "main window lost the keyboard when the splash hid"

# Alt+F with no click: More Games opens the file dialog; Escape closes it.
xdotool key alt+f; sleep 0.3; xdotool key g
dialog=$(wait_for '^Select A program to Install$') || fail "Alt+F, G did not open the file dialog"
sleep 0.3
owned "$dialog" "file dialog"
# Its own rule: across the middle and a third of the way down, by the outer frame.
in_its_place() {
  read -r dx dy dw dh < <(outer_box "$dialog")
  read -r sw sh < <(screen_size)
  [ "$dx $dy" = "$(( (sw - dw) / 2 )) $(( (sh - dh) / 3 ))" ] ||
    { echo "file dialog's outer box at $dx,$dy, its place is $(( (sw - dw) / 2 )),$(( (sh - dh) / 3 ))" >&2; return 1; }
}
settles in_its_place || fail "the file dialog is not in its place"
read -r dx dy dw dh < <(outer_box "$dialog")
if managed; then
  # The manager offers both to a dialog that may be resized; the dialog stays as it was.
  read -r _ _ t _ < <(frame_of "$dialog")
  xdotool mousemove $((dx + dw / 2)) $((dy + t / 2)) click --repeat 2 --delay 80 1
  sleep 0.8
  xdotool windowminimize "$dialog"
  sleep 0.8
  case "$(wm_state "$dialog")" in *HIDDEN*|*MAXIMIZED*) fail "the file dialog did not come back: $(wm_state "$dialog")" ;; esac
  [ "$(outer_box "$dialog")" = "$dx $dy $dw $dh" ] || fail "the file dialog came back at $(outer_box "$dialog")"
fi
xdotool key Escape
wait_gone '^Select A program to Install$' || fail "Escape did not close the file dialog"
settles has_keyboard "$main" || fail "main window lost the keyboard when the file dialog closed"

xdotool key alt+h; sleep 0.3; xdotool key a
about=$(wait_for '^About$') || fail "Alt+H, A did not open the About box after the file dialog"
dialog_frame "$about" "About box"
owned "$about" "About box"
if managed; then
  # The manager offers minimise to dialogs too; the box comes straight back.
  xdotool windowminimize "$about"
  sleep 1
  [ -n "$(visible '^About$')" ] || fail "the minimised About box did not come back"
  case "$(wm_state "$about")" in *HIDDEN*) fail "the About box stayed minimised" ;; esac
  # The main window behind it: a click on its title bar does not raise it over the box,
  # and its close button does not end the program while the box is up.
  read -r x y w _ < <(client_box "$main")
  read -r _ _ t _ < <(frame_of "$main")
  xdotool mousemove $((x + w / 2)) $((y - t / 2)) click 1
  sleep 0.8
  [ "$(stack_position "$about")" -gt "$(stack_position "$main")" ] || fail "a click raised the main window over the About box"
  wmctrl -i -c "$main"
  sleep 0.8
  kill -0 "$pid" 2>/dev/null || fail "the main window's close button ended the program behind the About box"
  [ -n "$(visible '^About$')" ] || fail "the About box went when the main window was asked to close"
  import -window root "$shots/about-managed.png"
fi
xdotool key Return
wait_gone '^About$' || fail "Click Me. did not close the About box"
settles has_keyboard "$main" || fail "main window lost the keyboard when the About box closed"

read -r x y w h < <(client_box "$main")
xdotool mousemove $((x + 196)) $((y + h - 13)) click --repeat 2 --delay 80 1
gallery=$(wait_for '^Sneek Peek-Card Deck Samples') || fail "gallery never appeared"
dialog_frame "$gallery" gallery
owned "$gallery" gallery
xdotool key Return
wait_gone '^Sneek Peek' || fail "Click Me. did not close the gallery"
settles has_keyboard "$main" || fail "main window lost the keyboard when the gallery closed"

if managed; then
  actions=$(allowed_actions "$main")
  for a in MINIMIZE MAXIMIZE_HORZ MAXIMIZE_VERT CLOSE; do
    case "$actions" in *"$a"*) ;; *) fail "the main window does not allow $a: $actions" ;; esac
  done
  read -r x y w h < <(client_box "$main")
  read -r _ _ t _ < <(frame_of "$main")
  cover=$(pixel $((x + 150)) $((y + 300)))

  # A double click on the title bar maximises: the black area grows, the pictures stay.
  xdotool mousemove $((x + w / 2)) $((y - t / 2)) click --repeat 2 --delay 80 1
  sleep 1
  case "$(wm_state "$main")" in *MAXIMIZED_VERT*MAXIMIZED_HORZ*|*MAXIMIZED_HORZ*MAXIMIZED_VERT*) ;;
    *) fail "a double click on the title bar did not maximise: $(wm_state "$main")" ;; esac
  read -r X Y W H < <(client_box "$main")
  [ "$W" -gt "$w" ] && [ "$H" -gt "$h" ] || fail "maximised, the window is ${W}x$H"
  [ "$(pixel $((X + 150)) $((Y + 300)))" = "$cover" ] || fail "the cover moved when maximised"
  [ "$(pixel $((X + W - 5)) $((Y + H - 5)))" = "0,0,0" ] || fail "the grown area is not black"
  import -window root "$shots/maximised.png"
  xdotool mousemove $((X + W / 2)) $((Y - t / 2)) click --repeat 2 --delay 80 1
  sleep 1
  [ "$(client_box "$main")" = "$x $y $w $h" ] || fail "restored to $(client_box "$main"), was $x $y $w $h"

  # A drag on the frame's corner leaves the size as it was.
  read -r ox oy ow oh < <(outer_box "$main")
  xdotool mousemove $((ox + ow - 2)) $((oy + oh - 2)) mousedown 1
  for step in 10 20 40 60; do xdotool mousemove $((ox + ow - 2 + step)) $((oy + oh - 2 + step)); sleep 0.1; done
  xdotool mouseup 1
  sleep 1
  [ "$(client_box "$main")" = "$x $y $w $h" ] || fail "dragging the frame resized the window: $(client_box "$main")"

  # Minimised and brought back.
  xdotool windowminimize "$main"
  sleep 0.8
  case "$(wm_state "$main")" in *HIDDEN*) ;; *) fail "the main window did not minimise" ;; esac
  xdotool windowactivate "$main"
  sleep 0.8
  case "$(wm_state "$main")" in *HIDDEN*) fail "the main window did not come back" ;; esac
  [ "$(client_box "$main")" = "$x $y $w $h" ] || fail "restored from the taskbar to $(client_box "$main")"
fi

xdotool key alt+f; sleep 0.3; xdotool key x
for _ in $(seq 50); do kill -0 "$pid" 2>/dev/null || break; sleep 0.1; done
kill -0 "$pid" 2>/dev/null && fail "File > Exit did not end the program"
rc=0; wait "$pid" || rc=$?
[ "$rc" -eq 0 ] || fail "exit code $rc"
echo "desktop${E2E_WM:+ under $E2E_WM}: frames, centring, keyboard and window actions as expected"
