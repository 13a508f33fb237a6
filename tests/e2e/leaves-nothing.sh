#!/usr/bin/env bash
# The launcher started as a user of its own in sessions that lack what Qt looks for (a
# session bus, a runtime folder) or hold what trips it (a bus that never answers, few
# processes allowed, a scale factor or a platform list it cannot take as it is). In each
# the main window must come within 20 s, the featured package must get exactly the
# environment the launcher was started with, and, once the launcher has ended, the user
# must have no process left and no file or folder made: not in its home, not in /tmp,
# not the missing runtime folder it was given. Needs root to start a process as another user;
# without, the test counts as skipped.
set -euo pipefail
disc=$(cd "$1" && pwd)
. "$(dirname "$0")/session.sh"
[ "$(id -u)" -eq 0 ] || { echo "SKIP: needs root to run the launcher as a user of its own"; exit 77; }
on_screen "$0" "$@"

# A user nobody else has, so that every process and file of it is the launcher's. It
# has a name, as a desktop's user has (the bus library launches no bus for a user without
# one): the launcher sees a password file of its own, with that user added.
user=$((40000 + $$ % 20000))
work=$(mktemp -d)
chmod 755 "$work"
{ cat /etc/passwd; echo "quarvella-$user:x:$user:$user::/nonexistent:/bin/sh"; } >"$work/passwd"
unshare -m true 2>/dev/null || { echo "SKIP: no mount namespace for a password file of its own"; exit 77; }
trap 'pkill -KILL -U "$user" 2>/dev/null || true; rm -rf "$work"' EXIT

# A bus socket that takes connections and never answers one.
python3 -c '
import socket, sys, time
s = socket.socket(socket.AF_UNIX)
s.bind(sys.argv[1])
s.listen(16)
time.sleep(3600)' "$work/silent-bus" &
silent=$!
trap 'kill "$silent" 2>/dev/null; pkill -KILL -U "$user" 2>/dev/null || true; rm -rf "$work"' EXIT
for _ in $(seq 100); do [ -S "$work/silent-bus" ] && break; sleep 0.05; done
chmod 777 "$work/silent-bus"

# The disc's starter and launcher in a folder of their own, beside the rest of the
# disc's runtime, whose featured package records the environment it was started with.
# The launcher takes for the disc the folder it lies in itself, so it is a copy, not a link.
mkdir -m 755 "$work/disc" "$work/disc/runtime" "$work/records"
chmod 777 "$work/records"
cp "$disc/quarvella-demo" "$work/disc/"
ln -s "$disc/runtime"/* "$work/disc/runtime/"
rm "$work/disc/runtime/quarvella-demo"
cp "$disc/runtime/quarvella-demo" "$work/disc/runtime/"
launcher=$work/disc/quarvella-demo

fail=0
run_case() {  # name, then variables for the launcher's environment
  local before=$fail name=$1 home="$work/home-$RANDOM" record="$work/records/$RANDOM" started pid w
  shift
  printf '#!/bin/sh\nexec cat /proc/$$/environ >%s\n' "$record" >"$work/disc/quarvellademo.qvx"
  mkdir -m 700 "$home"
  chown "$user" "$home"
  local tmp_before
  tmp_before=$(find /tmp -maxdepth 1 -user "$user" | sort)
  started=$SECONDS
  # The shell stays, as a user's does, and counts against the process limit.
  env -i DISPLAY="$DISPLAY" HOME="$home" PATH=/usr/bin:/bin "$@" \
    unshare -m sh -c 'mount --bind "$0" /etc/passwd && exec "$@"' "$work/passwd" \
    setpriv --reuid="$user" --regid="$user" --clear-groups \
    bash -c '[ -z "${PROCESSES:-}" ] || ulimit -u "$PROCESSES"; cd "$HOME"; "$0"; :' "$launcher" 2>"$work/stderr" &
  pid=$!
  w=
  while [ $((SECONDS - started)) -lt 20 ] && [ -z "$w" ]; do w=$(visible '^Quarvella Demo Version$'); sleep 0.1; done
  if [ -z "$w" ]; then
    echo "FAIL $name: no main window within 20 s"; fail=$((fail + 1))
  else
    # The featured package gets the environment the launcher was started with. The
    # splash, over the picture at first, goes by itself.
    local x y lpid
    wait_for '^Published and Distributed By:$' >/dev/null && wait_gone '^Published and Distributed By:$' || true
    read -r x y _ < <(client_box "$w")
    xdotool mousemove $((x + 188)) $((y + 284)) click 1
    for _ in $(seq 100); do [ -s "$record" ] && break; sleep 0.1; done
    lpid=$(pgrep -U "$user" -x quarvella-demo || true)
    if [ -z "$lpid" ]; then
      echo "FAIL $name: the launcher ended by itself"; fail=$((fail + 1))
    elif [ ! -s "$record" ] && [[ " $* " != *" PROCESSES="* ]]; then  # no room for one more process there
      echo "FAIL $name: the featured package did not start"; fail=$((fail + 1))
    elif [ -s "$record" ] && ! diff <(tr '\0' '\n' <"/proc/$lpid/environ" | sort) <(tr '\0' '\n' <"$record" | sort) >"$work/diff"; then
      echo "FAIL $name: the package's environment is not the launcher's: $(tr '\n' ' ' <"$work/diff")"; fail=$((fail + 1))
    fi
  fi
  pkill -TERM -U "$user" -x quarvella-demo 2>/dev/null || true
  wait "$pid" 2>/dev/null || true
  # Whatever the launcher left running would still be there a moment later.
  sleep 1
  if pgrep -U "$user" >/dev/null; then
    echo "FAIL $name: left running: $(pgrep -a -U "$user" | tr '\n' ';')"; fail=$((fail + 1))
  fi
  if [ -n "$(ls -A "$home")" ]; then
    echo "FAIL $name: wrote into its home: $(cd "$home" && find . -mindepth 1 | tr '\n' ' ')"; fail=$((fail + 1))
  fi
  if [ "$(find /tmp -maxdepth 1 -user "$user" | sort)" != "$tmp_before" ]; then
    echo "FAIL $name: made in /tmp: $(comm -13 <(echo "$tmp_before") <(find /tmp -maxdepth 1 -user "$user" | sort))"
    fail=$((fail + 1))
  fi
  if [ -e "$work/missing-runtime" ]; then
    echo "FAIL $name: made the missing runtime folder"; fail=$((fail + 1))
    rm -rf "$work/missing-runtime"
  fi
  pkill -KILL -U "$user" 2>/dev/null || true
  rm -rf "$home"
  [ "$fail" -ne "$before" ] || echo "ok $name"
  return 0
}

run_case "no session bus, no runtime folder"
run_case "a runtime folder that is missing" XDG_RUNTIME_DIR="$work/missing-runtime"
run_case "a bus that never answers" DBUS_SESSION_BUS_ADDRESS="unix:path=$work/silent-bus"
run_case "four processes allowed" PROCESSES=4
run_case "a negative scale factor" QT_SCALE_FACTOR=-1
run_case "a platform list of which only X is there" QT_QPA_PLATFORM="wayland;xcb"
[ "$fail" -eq 0 ]
