# Sourced by the end-to-end scripts: a virtual screen, bare or under a window manager,
# and what a user sees of the windows on it.
#
# on_screen "$0" "$@" re-runs the calling script on a virtual screen of $E2E_SCREEN
# (default 1024x768) and, when $E2E_WM names one (openbox), starts that window manager
# first. A bare server is what a kiosk or an autorun start on a bare session gets.
on_screen() {
  if [ -z "${E2E_INNER:-}" ]; then
    exec env -u QT_QPA_PLATFORM -u WAYLAND_DISPLAY E2E_INNER=1 \
      "$(dirname "${BASH_SOURCE[0]}")/../../tools/on-virtual-screen" "${E2E_SCREEN:-1024x768}" "$@"
  fi
  if [ -n "${E2E_WM:-}" ]; then
    # The desktops' managers as X11 window managers of a session of their own.
    local wm=("$E2E_WM")
    case "$E2E_WM" in
      mutter) wm=(mutter --x11 --sm-disable) ;;
      kwin) wm=(kwin_x11) ;;
    esac
    command -v "${wm[0]}" >/dev/null || { echo "SKIP: ${wm[0]} is not installed (tools/ensure-packages desktops)"; exit 77; }
    "${wm[@]}" >/dev/null 2>&1 &
    E2E_WM_PID=$!
    # The manager is in charge once it announces itself on the root window: the root
    # names its check window, and that window names itself. A loaded machine may take
    # long to start it, so the bound is generous; a manager that died fails at once.
    local deadline=$((SECONDS + 90)) check
    until check=$(wm_check_window) && [ -n "$check" ]; do
      kill -0 "$E2E_WM_PID" 2>/dev/null || { echo "FAIL: $E2E_WM ended before it took the screen"; exit 1; }
      [ "$SECONDS" -lt "$deadline" ] || { echo "FAIL: $E2E_WM did not announce itself in 90 s"; exit 1; }
      sleep 0.1
    done
  fi
}

# The window by which a window manager announces itself, or nothing while none has.
wm_check_window() {
  local id
  id=$(xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | sed -n 's/.*window id # //p')
  [ -n "$id" ] && [ "$(xprop -id "$id" _NET_SUPPORTING_WM_CHECK 2>/dev/null | sed -n 's/.*window id # //p')" = "$id" ] &&
    echo "$id"
  return 0
}

# Starts the launcher from the disc with the given arguments, in a folder of its own (not
# the disc: it must not depend on where it is started), as $pid; it and the window
# manager end with the script.
start_launcher() {
  E2E_WORK=$(mktemp -d)
  cd "$E2E_WORK"
  "$1/quarvella-demo" "${@:2}" &
  pid=$!
  trap 'kill "$pid" 2>/dev/null || true; [ -n "${E2E_WM_PID:-}" ] && kill "$E2E_WM_PID" 2>/dev/null; rm -rf "$E2E_WORK"' EXIT
}

# The first visible window whose name matches; nothing, and no failure, when none does.
visible() { { xdotool search --onlyvisible --name "$1" 2>/dev/null || true; } | head -1; }
# Waits are bounded generously: a busy machine may take long to map a window, and only
# a window that never comes is a failure.
wait_for() {
  local w deadline=$((SECONDS + 60))
  while [ "$SECONDS" -lt "$deadline" ]; do
    w=$(visible "$1") && [ -n "$w" ] && { echo "$w"; return 0; }
    sleep 0.1
  done
  return 1
}
wait_gone() {
  local deadline=$((SECONDS + 30))
  while [ "$SECONDS" -lt "$deadline" ]; do [ -z "$(visible "$1")" ] && return 0; sleep 0.1; done
  return 1
}

# The client area of a window, in screen coordinates: "x y width height".
client_box() {
  xwininfo -id "$1" | awk '/Absolute upper-left X/{x=$NF} /Absolute upper-left Y/{y=$NF}
    /^ *Width:/{w=$NF} /^ *Height:/{h=$NF} END{print x, y, w, h}'
}
# The frame the window manager put around a window: "left right top bottom".
frame_of() {
  local v
  v=$(xprop -id "$1" _NET_FRAME_EXTENTS 2>/dev/null | sed -n 's/.*= //p' | tr -d ,)
  echo "${v:-0 0 0 0}"
}
# The outer rectangle, frame included: "x y width height".
outer_box() {
  local x y w h l r t b
  read -r x y w h < <(client_box "$1")
  read -r l r t b < <(frame_of "$1")
  echo $((x - l)) $((y - t)) $((w + l + r)) $((h + t + b))
}
screen_size() { xwininfo -root | awk '/^ *Width:/{w=$NF} /^ *Height:/{h=$NF} END{print w, h}'; }
# Succeeds when the window's outer rectangle is centred on the screen, each offset
# truncated and never below 0.
centred() { settles centred_now "$1"; }
# Runs the check until it holds, for a few seconds: a window manager on a busy machine
# may take a moment to carry out where the program puts a window.
settles() {
  local deadline=$((SECONDS + 5))
  until "$@" 2>/dev/null; do
    [ "$SECONDS" -lt "$deadline" ] || { "$@"; return; }
    sleep 0.1
  done
}
centred_now() {
  local x y w h sw sh
  read -r x y w h < <(outer_box "$1")
  read -r sw sh < <(screen_size)
  local ex=$(( (sw - w) / 2 )) ey=$(( (sh - h) / 2 ))
  [ "$ex" -ge 0 ] || ex=0
  [ "$ey" -ge 0 ] || ey=0
  [ "$x $y" = "$ex $ey" ] || { echo "outer box at $x,$y, centred would be $ex,$ey" >&2; return 1; }
}
# Succeeds when the window has the keyboard.
has_keyboard() {
  [ "$(xdotool getwindowfocus 2>/dev/null)" = "$1" ]
}
# The window manager's state list of a window (maximised, hidden ...).
wm_state() { xprop -id "$1" _NET_WM_STATE 2>/dev/null | sed -n 's/.*= //p'; }
# The window a window is transient for, as "0x..."; nothing when none.
transient_for() { xprop -id "$1" WM_TRANSIENT_FOR 2>/dev/null | sed -n 's/.*window id # //p'; }
allowed_actions() { xprop -id "$1" _NET_WM_ALLOWED_ACTIONS 2>/dev/null | sed -n 's/.*= //p'; }
# Place in the stacking order of the root's children, from the bottom; a framed window
# counts at the place of its frame.
stack_position() {
  local id root parent
  id=$(printf '0x%x' "$1")
  root=$(xwininfo -root | awk '/Window id/{print $4}')
  while parent=$(xwininfo -id "$id" -tree | awk '/Parent window id/{print $4}') && [ "$parent" != "$root" ]; do
    id=$parent
  done
  xwininfo -root -children | grep -o '^ *0x[0-9a-f]*' | tac | grep -n "$id\$" | cut -d: -f1
}
# A pixel of the screen as "r,g,b".
pixel() { import -window root -crop "1x1+$1+$2" -depth 8 txt:- | sed -n '2s/.*(\([0-9]*\),\([0-9]*\),\([0-9]*\)).*/\1,\2,\3/p'; }
