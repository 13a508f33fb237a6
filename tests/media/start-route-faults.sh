#!/usr/bin/env bash
# The start routes where they were found to fail. The disc's autorun files and starter
# start the launcher of their own disc, with its environment as it was: a CDPATH does not
# send them to another folder's (and stays set for the packages). The starter starts the
# launcher in the runtime folder beside it however it was itself started, also through
# the loader from a folder whose name ends in a newline; without execute bits through the
# system's loader under the first argument it was given. A launcher whose execute bits
# leave this user out is not started by any route: one line, a non-zero code. On the C
# library the disc carries (a starter that always takes it stands in for an older system)
# and without execute bits, the carried loader starts from a memory file, and where the
# kernel refuses executable memory the starter says so in one line. The tests' recorder
# stands in for the launcher; a decoy leaves a mark when it runs.
# Usage: start-route-faults.sh <disc folder> <recorder program> <carried-route starter>
set -euo pipefail
disc=$1 recorder=$2 carried=$3
fail() { echo "FAIL: $*" >&2; exit 1; }
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
chmod 755 "$work"
export QUARVELLA_RECORD_DIR="$work/records"
mkdir -p -m 777 "$work/records"
loader=$(readelf --program-headers --wide "$disc/quarvella-demo" | sed -n 's/.*Requesting program interpreter: \(.*\)]$/\1/p')
nl=$'\n'

# A disc in folder $1: the autorun files and the starter, with the recorder as the
# launcher in its runtime folder; $2 decoy puts a marking launcher there instead.
lay_out() {
  mkdir -p "$1/runtime"
  cp "$disc/autorun" "$disc/autorun.sh" "$disc/quarvella-demo" "$1/"
  if [ "${2:-}" = decoy ]; then
    printf '#!/bin/sh\ntouch "%s/wrong-launcher"\n' "$work" | tee "$1/quarvella-demo" >"$1/runtime/quarvella-demo"
    chmod 755 "$1/quarvella-demo" "$1/runtime/quarvella-demo"
  else
    cp "$recorder" "$1/runtime/quarvella-demo"
  fi
}

# Runs the command from folder $2; the launcher must have started, given first
# argument $3, with the run's own CDPATH. The rest is the command.
started() {
  local how=$1 from=$2 first=$3
  shift 3
  rm -f "$work/records"/* "$work/wrong-launcher"
  (cd "$from" && CDPATH="$work/cdpath" "$@") >/dev/null 2>"$work/err" || fail "$how: ended with a failure: $(cat "$work/err")"
  [ ! -e "$work/wrong-launcher" ] || fail "$how: another folder's launcher started"
  local record
  record=$(ls "$work/records"/*.rec 2>/dev/null) || fail "$how: the launcher was not started: $(cat "$work/err")"
  # A record holds a line per item: an argument with a newline reads up to it.
  [ "$(sed -n 's/^arg=//p' "$record")" = "${first%%$nl*}" ] || fail "$how: the launcher got [$(sed -n 's/^arg=//p' "$record")]"
  grep -qxF "env=CDPATH=$work/cdpath" "$record" || fail "$how: the launcher lost CDPATH"
}

# Runs the command as nobody; nothing may start, and one line must say why.
refused() {
  local how=$1
  shift
  rm -f "$work/records"/*
  local rc=0
  setpriv --reuid=nobody --regid=nogroup --clear-groups "$@" >/dev/null 2>"$work/err" || rc=$?
  [ "$rc" -ne 0 ] || fail "$how: ended with 0"
  [ "$(wc -l <"$work/err")" = 1 ] || fail "$how: said [$(cat "$work/err")]"
  [ -z "$(ls "$work/records")" ] || fail "$how: the launcher started"
}

lay_out "$work/disc"
lay_out "$work/cdpath/disc" decoy
mkdir -p "$work/cdpath/runtime"
started "autorun.sh by a relative path, CDPATH set" "$work" ./quarvella-demo sh disc/autorun.sh
started "autorun by a relative path, CDPATH set" "$work" ./quarvella-demo disc/autorun
started "the starter from elsewhere" "$work/cdpath" "$work/disc/quarvella-demo" "$work/disc/quarvella-demo"
started "the starter through the loader" "$work/disc" ./quarvella-demo "$loader" ./quarvella-demo

# A folder whose name ends in a newline, beside one named without it.
lay_out "$work/nl$nl"
lay_out "$work/nl" decoy
started "the starter from a folder ending in a newline" "$work" "$work/nl$nl/quarvella-demo" "$work/nl$nl/quarvella-demo"
started "the starter through the loader from a folder ending in a newline" "$work/nl$nl" ./quarvella-demo \
  "$loader" ./quarvella-demo

# Without any execute bit the launcher starts through the system's loader, under the
# first argument the starter was given.
chmod a-x "$work/disc/runtime/quarvella-demo"
started "a launcher without execute bits" "$work/disc" ./quarvella-demo ./quarvella-demo

# The carried C library without execute bits: the loader from a memory file.
lay_out "$work/old"
cp "$carried" "$work/old/quarvella-demo"
cp -r "$disc/runtime/libc" "$work/old/runtime/"
find "$work/old" -type f -exec chmod a-x {} +
started "the carried C library without execute bits" "$work/old" ./quarvella-demo "$loader" ./quarvella-demo
[ "$(sed -n 's/^exe=//p' "$work/records"/*.rec)" = "/memfd:quarvella-demo (deleted)" ] ||
  fail "the carried loader did not start from a memory file: $(sed -n 's/^exe=//p' "$work/records"/*.rec)"
# A kernel that refuses executable memory, in a process namespace of its own, whose
# setting leaves the machine's alone.
if [ "$(id -u)" = 0 ] && [ -e /proc/sys/vm/memfd_noexec ] && unshare --pid --fork --mount-proc true 2>/dev/null; then
  rm -f "$work/records"/*
  rc=0
  unshare --pid --fork --mount-proc sh -c 'echo 2 >/proc/sys/vm/memfd_noexec && cd "$1" && exec "$2" ./quarvella-demo' \
    sh "$work/old" "$loader" 2>"$work/err" || rc=$?
  [ "$rc" -ne 0 ] && [ "$(wc -l <"$work/err")" = 1 ] && grep -q "refuses executable memory" "$work/err" ||
    fail "refused executable memory: code $rc, said [$(cat "$work/err")]"
  [ -z "$(ls "$work/records")" ] || fail "refused executable memory: the launcher started"
fi

if [ "$(id -u)" != 0 ] || ! command -v setpriv >/dev/null; then
  echo "the start routes keep to their own disc and environment (not checked as nobody: needs root and setpriv)"
  exit 0
fi
# Execute bits for the owner alone, who is root: nobody may not start it by any route.
chmod 744 "$work/disc/runtime/quarvella-demo"
refused "the starter with a launcher that leaves the user out" "$work/disc/quarvella-demo"
chmod 755 "$work/disc/runtime/quarvella-demo"
chmod 744 "$work/disc/quarvella-demo"
refused "autorun.sh with a starter that leaves the user out" sh "$work/disc/autorun.sh"
echo "the start routes keep to their own disc and environment, and start nothing that leaves the user out"
