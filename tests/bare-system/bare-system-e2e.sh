#!/usr/bin/env bash
# The disc on a system that has nothing installed for it: a minimal Debian root of the
# given release (no Qt, no X or Wayland libraries, no fonts), the disc bind-mounted
# read-only into it, the launcher started by "sh autorun.sh" in a chroot of a mount
# namespace of its own, on this machine's virtual screen. The main window must show, its
# texts drawn with the same pixels as the same disc draws on this machine, Alt+F must
# open the menu, and a click on the picture must start the featured package, whose
# environment must be exactly the launcher's starting one and whose memory map must hold
# nothing of the disc's runtime. Then once more from a copy without any execute bit.
# An old release may instead refuse in autorun.sh's one line about the C library.
# Usage: bare-system-e2e.sh <suite> <disc folder>    (exit 77: skipped)
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
if [ -z "${E2E_ON_SCREEN:-}" ]; then
  root=$("$here/make-root.sh" "$1") || exit $?
  exec env -u QT_QPA_PLATFORM E2E_ON_SCREEN=1 BARE_ROOT="$root" "$here/../../tools/on-virtual-screen" 800x600 bash "$0" "$@"
fi
suite=$1
disc=$(cd "$2" && pwd)
root=$BARE_ROOT
fail() { echo "FAIL: $suite: $*" >&2; exit 1; }

work=$(mktemp -d)
launcher=
cleanup() {
  [ -n "$launcher" ] && kill "$launcher" 2>/dev/null && wait "$launcher" 2>/dev/null
  rm -rf "$work"
}
trap cleanup EXIT

# The featured package writes down what it was started with: its environment as the
# kernel handed it over, and its memory map.
cp -r "$disc" "$work/disc"
cat >"$work/disc/quarvellademo.qvx" <<'PACKAGE'
#!/bin/sh
tr '\0' '\n' </proc/$$/environ >"$RECORDS/env"
cat /proc/$$/maps >"$RECORDS/maps"
touch "$RECORDS/done"
PACKAGE
chmod +x "$work/disc/quarvellademo.qvx"
cp -r "$work/disc" "$work/bare"
find "$work/bare" -type f -exec chmod a-x {} +

# Starts autorun.sh of the disc in folder $2, on this machine (host) or in the root.
start() {
  local where=$1 folder=$2 records=$3
  # What a desktop session hands over, and no more.
  local env=(env -i "DISPLAY=$DISPLAY" HOME=/root PATH=/usr/local/bin:/usr/bin:/bin LANG=C.UTF-8)
  if [ "$where" = host ]; then
    mkdir -p -m 700 "$work/xdg"
    (cd "$folder" && exec "${env[@]}" "XDG_RUNTIME_DIR=$work/xdg" "RECORDS=$records" sh autorun.sh) 2>"$work/stderr" &
  else
    mkdir -p "$root/media/disc" "$root/records" "$root/tmp/.X11-unix"
    mkdir -p -m 700 "$root/run/user/0"
    env+=(XDG_RUNTIME_DIR=/run/user/0)
    unshare --mount --propagation private sh -c '
      root=$1 folder=$2 records=$3; shift 3
      mount --bind "$folder" "$root/media/disc" && mount -o remount,bind,ro "$root/media/disc" &&
      mount --bind "$records" "$root/records" && mount --bind /tmp/.X11-unix "$root/tmp/.X11-unix" &&
      mount -t proc proc "$root/proc" &&
      exec chroot "$root" "$@" RECORDS=/records sh -c "cd /media/disc && exec sh autorun.sh"' \
      sh "$root" "$folder" "$records" "${env[@]}" 2>"$work/stderr" &
  fi
  launcher=$!
}

# Crops the rectangle W H X Y of window $1 from a screenshot into $2.
shot() {
  local window=$1 out=$2 w=$3 h=$4 x=$5 y=$6
  eval "$(xdotool getwindowgeometry --shell "$window")"
  import -window root -crop "${w}x${h}+$((X + x))+$((Y + y))" +repage "$out"
}

same_pixels() {
  [ "$(compare -metric AE "$1" "$2" null: 2>&1 || true)" = 0 ] ||
    { cp "$1" "$2" /tmp/ 2>/dev/null; fail "$3: the text is drawn differently from the machine's ($(compare -metric AE "$1" "$2" null: 2>&1 || true) pixels)"; }
}

# Runs the disc in folder $2 ($1: host or root) and leaves screenshots named $3-*.png.
run() {
  local where=$1 folder=$2 name=$3 main splash
  local records=$work/records-$name
  mkdir -p "$records"
  start "$where" "$folder" "$records"
  for _ in $(seq 300); do
    main=$(xdotool search --onlyvisible --name '^Quarvella Demo Version$' 2>/dev/null | head -n1) || true
    [ -n "$main" ] && break
    if ! kill -0 "$launcher" 2>/dev/null; then
      wait "$launcher" && status=0 || status=$?
      launcher=
      REFUSED="$(cat "$work/stderr")"
      REFUSED_STATUS=$status
      return 1
    fi
    sleep 0.1
  done
  [ -n "$main" ] || fail "$name: no main window in 30 s: $(cat "$work/stderr")"
  splash=$(timeout 20 xdotool search --sync --onlyvisible --name '^Published and Distributed By:$' | head -n1) ||
    fail "$name: no splash"
  sleep 0.5
  # The splash's "one moment please...", in the terminal face.
  shot "$splash" "$work/$name-splash.png" 200 24 120 470
  for _ in $(seq 300); do [ -z "$(xdotool search --onlyvisible --name '^Published and Distributed By:$' 2>/dev/null)" ] && break; sleep 0.1; done

  # Alt+F opens the File menu under the menu bar.
  shot "$main" "$work/$name-closed.png" 300 180 0 0
  xdotool windowfocus --sync "$main"
  xdotool key alt+f
  local opened=
  for _ in $(seq 100); do
    shot "$main" "$work/$name-menu.png" 300 180 0 0
    [ "$(compare -metric AE "$work/$name-closed.png" "$work/$name-menu.png" null: 2>&1 || true)" != 0 ] && { opened=1; break; }
    sleep 0.1
  done
  [ -n "$opened" ] || fail "$name: Alt+F opened no menu"
  sleep 0.5
  shot "$main" "$work/$name-menu.png" 300 180 0 0
  xdotool key Escape
  sleep 0.3

  # A click on the picture starts the featured package.
  eval "$(xdotool getwindowgeometry --shell "$main")"
  xdotool mousemove $((X + WIDTH / 2)) $((Y + HEIGHT / 2)) click 1
  for _ in $(seq 200); do [ -e "$records/done" ] && break; sleep 0.1; done
  [ -e "$records/done" ] || fail "$name: the click on the picture started no package: $(cat "$work/stderr")"
  tr '\0' '\n' </proc/"$launcher"/environ | sort >"$work/launcher-env"
  sort "$records/env" | diff "$work/launcher-env" - >"$work/env-diff" ||
    fail "$name: the package's environment differs from the launcher's starting one: $(cat "$work/env-diff")"
  ! grep -n -e /runtime/ -e /media/disc/ "$records/maps" ||
    fail "$name: the package has the disc's files in its memory"
  # Nothing of a graphics driver in the launcher itself.
  ! grep -E 'dri|_mesa|libGLX_|libEGL_|nvidia' /proc/"$launcher"/maps || fail "$name: the launcher loaded a graphics driver"
  # A clean start says nothing; the runtime folder warns of nothing missing.
  [ ! -s "$work/stderr" ] || fail "$name: the launcher wrote to standard error: $(cat "$work/stderr")"
  kill "$launcher"
  wait "$launcher" 2>/dev/null || true
  launcher=
  echo "$name: the window showed, Alt+F opened the menu, the picture started a package that got exactly the launcher's environment"
}

run host "$work/disc" host || fail "host: the disc did not start on this machine: $REFUSED"
for copy in disc bare; do
  if ! run root "$work/$copy" "$suite-$copy"; then
    # The one refusal allowed: a C library older than the disc needs, said in one line.
    if [ "$REFUSED_STATUS" != 0 ] && [ "$(printf '%s\n' "$REFUSED" | wc -l)" = 1 ] &&
       [[ "$REFUSED" == "autorun.sh: this disc needs the GNU C library "* ]]; then
      echo "$suite-$copy: refused in one line, as it should be on this C library: $REFUSED"
      continue
    fi
    fail "$suite-$copy: the launcher ended without a window (code $REFUSED_STATUS): $REFUSED"
  fi
  for part in splash menu; do
    same_pixels "$work/host-$part.png" "$work/$suite-$copy-$part.png" "$suite-$copy $part"
  done
done
