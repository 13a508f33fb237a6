#!/usr/bin/env bash
# The disc on a system that has nothing installed for it: a minimal Debian root of the
# given release (no Qt, no X or Wayland libraries, no fonts), the disc bind-mounted
# read-only into it, the launcher started in a chroot of a mount namespace of its own, on
# this machine's virtual screen, by each route a desktop takes: "sh autorun.sh", the
# "autorun" file, and the file quarvella-demo itself from another folder (a file
# manager's double click); and by autorun.sh from a copy without any execute bit. Each
# time the main window must show, its texts drawn with the same pixels as the same disc
# draws on this machine, under the launcher's own name, on the system's C library where
# that is at least the disc's carried one and on the carried one otherwise; Alt+F must
# open the menu; a click on the picture must start the featured package and a typed path
# an ELF package, each on the system's own loader, with exactly the launcher's starting
# environment and nothing of the disc's runtime in its memory.
# With "locales" after the suite, the root also has every locale and the systemd name
# service, and the user is looked up through it.
# Usage: bare-system-e2e.sh <suite> <disc folder> <record-start program> [locales]
#        (exit 77: skipped)
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
if [ -z "${E2E_ON_SCREEN:-}" ]; then
  root=$("$here/make-root.sh" "$1" ${4:-}) || exit $?
  exec env -u QT_QPA_PLATFORM E2E_ON_SCREEN=1 BARE_ROOT="$root" "$here/../../tools/on-virtual-screen" 800x600 bash "$0" "$@"
fi
suite=$1${4:+-$4}
disc=$(cd "$2" && pwd)
probe=$3
root=$BARE_ROOT
lang=C.UTF-8
[ "${4:-}" = locales ] && lang=de_DE.UTF-8
# The C library each side runs, as its loader finds it.
libc_version() { "$@" /lib64/ld-linux-x86-64.so.2 libc.so.6 | sed -n '1s/.*release version \([0-9.]*[0-9]\).*/\1/p'; }
carried=$(libc_version env)
system=$(libc_version chroot "$root")
[ -n "$carried" ] && [ -n "$system" ] || { echo "FAIL: $suite: no C library version: [$carried] [$system]" >&2; exit 1; }
fail() { echo "FAIL: $suite: $*" >&2; exit 1; }

. "$here/../support/scratch.sh"

# The featured package writes down what it was started with: its environment as the
# kernel handed it over, and its memory map.
cp -r "$disc" "$work/disc"
cat >"$work/disc/quarvellademo.qvx" <<'PACKAGE'
#!/bin/sh
tr '\0' '\n' </proc/$$/environ >"$RECORDS/env"
cat /proc/$$/maps >"$RECORDS/maps"
id -un >"$RECORDS/user"
touch "$RECORDS/done"
PACKAGE
chmod +x "$work/disc/quarvellademo.qvx"
cp "$probe" "$work/disc/Free Games/probe.qvx"
cp -r "$work/disc" "$work/bare"
find "$work/bare" -type f -exec chmod a-x {} +

# Starts the disc in folder $2 by route $4, on this machine (host) or in the root:
# autorun.sh through sh from the disc's root, the autorun file or the launcher's file from
# another folder.
start() {
  local where=$1 folder=$2 records=$3 route=$4 command
  # What a desktop session hands over, and no more.
  local env=(env -i "DISPLAY=$DISPLAY" HOME=/root PATH=/usr/local/bin:/usr/bin:/bin "LANG=$lang")
  case $route in
  autorun.sh) command='cd "$1" && exec sh autorun.sh' ;;
  autorun) command='cd / && exec "$1/autorun"' ;;
  file) command='cd "$HOME" && exec "$1/quarvella-demo"' ;;
  esac
  if [ "$where" = host ]; then
    mkdir -p -m 700 "$work/xdg"
    "${env[@]}" "XDG_RUNTIME_DIR=$work/xdg" "RECORDS=$records" sh -c "$command" sh "$folder" 2>"$work/stderr" &
  else
    mkdir -p "$root/media/disc" "$root/records" "$root/tmp/.X11-unix"
    mkdir -p -m 700 "$root/run/user/0"
    env+=(XDG_RUNTIME_DIR=/run/user/0)
    unshare --mount --propagation private sh -c '
      root=$1 folder=$2 records=$3 command=$4; shift 4
      mount --bind "$folder" "$root/media/disc" && mount -o remount,bind,ro "$root/media/disc" &&
      mount --bind "$records" "$root/records" && mount --bind /tmp/.X11-unix "$root/tmp/.X11-unix" &&
      mount -t proc proc "$root/proc" &&
      exec chroot "$root" "$@" RECORDS=/records sh -c "$command" sh /media/disc' \
      sh "$root" "$folder" "$records" "$command" "${env[@]}" 2>"$work/stderr" &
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

# Opens File > More Games in the main window $main and starts the path typed into it.
type_in_dialog() {
  xdotool windowfocus --sync "$main"
  xdotool key alt+f
  sleep 0.3
  xdotool key g
  timeout 20 xdotool search --sync --onlyvisible --name '^Select A program to Install$' >/dev/null ||
    fail "$name: no file dialog"
  sleep 0.3
  xdotool type --delay 20 "$1"
  xdotool key Return
}

# Runs the disc in folder $2 ($1: host or root) by route $4 and leaves screenshots
# named $3-*.png.
run() {
  local where=$1 folder=$2 name=$3 route=$4 main splash inside=/media/disc recorded=/records
  local records=$work/records-$name
  [ "$where" = host ] && inside=$folder recorded=$records
  mkdir -p "$records"
  start "$where" "$folder" "$records" "$route"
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
  [ "$(cat "$records/user")" = root ] || fail "$name: the package's user is not resolved: $(cat "$records/user")"
  # Nothing of a graphics driver in the launcher itself.
  ! grep -E 'dri|_mesa|libGLX_|libEGL_|nvidia' /proc/"$launcher"/maps || fail "$name: the launcher loaded a graphics driver"
  # The system's C library where it is at least the carried one, the carried otherwise.
  local libc
  libc=$(awk '$6 ~ /\/libc\.so\.6$/ {print $6; exit}' /proc/"$launcher"/maps)
  if printf '%s\n%s\n' "$carried" "$system" | sort -V -C || [ "$where" = host ]; then
    [[ "$libc" != */runtime/libc/* ]] || fail "$name: the launcher runs on the carried C library, where the system's $system would do"
  else
    [[ "$libc" == */runtime/libc/libc.so.6 ]] || fail "$name: the launcher runs on $libc, not the carried C library, on a system with $system"
  fi
  [ "$(cat /proc/"$launcher"/comm)" = quarvella-demo ] || fail "$name: the launcher shows as $(cat /proc/"$launcher"/comm)"
  [ "$(xprop -id "$main" WM_CLASS)" = 'WM_CLASS(STRING) = "quarvella-demo", "quarvella-demo"' ] ||
    fail "$name: the main window's $(xprop -id "$main" WM_CLASS)"

  # A typed path starts an ELF package, on the system's loader, which on a medium
  # without execute bits is asked whether it may set the package's first argument.
  type_in_dialog "$inside/Free Games/probe.qvx"
  for _ in $(seq 200); do [ -e "$records/elf-done" ] && break; sleep 0.1; done
  [ -e "$records/elf-done" ] || fail "$name: the typed ELF package did not start: $(cat "$work/stderr")"
  tr '\0' '\n' <"$records/elf-env" | sort | diff "$work/launcher-env" - >"$work/env-diff" ||
    fail "$name: the ELF package's environment differs from the launcher's starting one: $(cat "$work/env-diff")"
  [ "$(cat "$records/elf-argv0")" = "$inside/Free Games/probe.qvx" ] ||
    fail "$name: the ELF package was started as $(cat "$records/elf-argv0")"
  ! grep -n /runtime/ "$records/elf-maps" || fail "$name: the ELF package has the disc's runtime in its memory"
  local loader
  loader=$(if [ "$where" = host ]; then readlink -f /lib64/ld-linux-x86-64.so.2; else chroot "$root" readlink -f /lib64/ld-linux-x86-64.so.2; fi)
  grep -q " $loader\$" "$records/elf-maps" || fail "$name: the ELF package does not run on the system's loader $loader"

  # The disc's own sample installer shows its window where the launcher shows its own.
  type_in_dialog "$inside/Free Games/minigolf.qvx"
  local installer
  installer=$(timeout 30 xdotool search --sync --onlyvisible --name '^minigolf\.qvx$' | head -n1) ||
    fail "$name: the sample installer showed no window: $(cat "$work/stderr")"
  xdotool windowclose "$installer" 2>/dev/null || xdotool windowkill "$installer"

  # A clean start says nothing; the runtime folder warns of nothing missing.
  [ ! -s "$work/stderr" ] || fail "$name: the launcher wrote to standard error: $(cat "$work/stderr")"
  kill "$launcher"
  wait "$launcher" 2>/dev/null || true
  launcher=
  echo "$name: the window showed on C library $(basename "$(dirname "$libc")")/libc.so.6, Alt+F opened the menu, the picture and a typed path started packages on the system's loader with exactly the launcher's environment, the sample installer showed"
}

run host "$work/disc" host autorun.sh || fail "host: the disc did not start on this machine: $REFUSED"
for route in disc:autorun.sh disc:autorun disc:file bare:autorun.sh; do
  copy=${route%%:*} how=${route#*:}
  run root "$work/$copy" "$suite-$copy-$how" "$how" ||
    fail "$suite-$copy-$how: the launcher ended without a window (code $REFUSED_STATUS): $REFUSED"
  for part in splash menu; do
    same_pixels "$work/host-$part.png" "$work/$suite-$copy-$how-$part.png" "$suite-$copy-$how $part"
  done
done
