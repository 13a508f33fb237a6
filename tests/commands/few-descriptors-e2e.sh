#!/usr/bin/env bash
# The launcher held to a few open files, as a user's limits may hold it: one package
# started from a dialog, then a category dialog. Each must open and close again with
# the launcher still running.
# Usage: few-descriptors-e2e.sh <disc folder> <recorder program> <most open files>
set -euo pipefail
if [ -z "${E2E_ON_SCREEN:-}" ]; then
  exec env -u QT_QPA_PLATFORM E2E_ON_SCREEN=1 "$(dirname "$0")/../../tools/on-virtual-screen" 1024x768 bash "$0" "$@"
fi
disc=$1
recorder=$2
most=$3

work=$(mktemp -d)
launcher=
cleanup() {
  [ -n "$launcher" ] && kill "$launcher" 2>/dev/null || true
  rm -rf "$work"
}
trap cleanup EXIT
fail() {
  echo "FAIL: $*" >&2
  sed 's/^/launcher: /' "$work/launcher.err" >&2
  exit 1
}
running() {
  kill -0 "$launcher" 2>/dev/null || fail "the launcher ended $1"
}
# Waits for a window of that title while the launcher runs.
await() {
  for _ in $(seq 200); do
    running "before \"$1\" showed"
    xdotool search --onlyvisible --name "^$1\$" >/dev/null && return
    sleep 0.1
  done
  fail "no window \"$1\""
}

mkdir -p "$work/records"
cp "$recorder" "$work/package.qvx"
export QUARVELLA_RECORD_DIR="$work/records"

cd "$disc"
(ulimit -n "$most" && exec ./quarvella-demo) 2>"$work/launcher.err" &
launcher=$!

main=$(timeout 20 xdotool search --sync --onlyvisible --name '^Quarvella Demo Version$' | head -n1)
xdotool windowfocus --sync "$main"
sleep 0.5
xdotool key alt+f
sleep 0.3
xdotool key g
await "Select A program to Install"
sleep 0.3
xdotool type --delay 20 "$work/package.qvx"
xdotool key Return
for _ in $(seq 100); do
  ls "$work/records"/*.rec >/dev/null 2>&1 && break
  sleep 0.1
done
ls "$work/records"/*.rec >/dev/null 2>&1 || fail "the package did not start"

xdotool windowfocus --sync "$main"
sleep 0.3
xdotool key alt+f
sleep 0.3
xdotool key Down Return
await "Select a card or puzzle game to Install"
sleep 1
running "while the dialog was open"
xdotool key Escape
for _ in $(seq 50); do
  xdotool search --onlyvisible --name '^Select a card or puzzle game to Install$' >/dev/null || break
  sleep 0.1
done
running "when the dialog closed"
echo "the dialog opened and closed with at most $most open files"
