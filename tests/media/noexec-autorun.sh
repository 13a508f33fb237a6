#!/usr/bin/env bash
# An administrator who mounts the medium noexec has decided that nothing on it runs:
# the disc's autorun.sh, run as desktops run it, must start nothing, say why, and end
# with a non-zero code, whatever the launcher's execute bits. The tests' recorder stands
# in for the launcher. Ends with 77 (skipped) where mounting is refused.
# Usage: noexec-autorun.sh <disc folder> <recorder program>
set -euo pipefail
disc=$1 recorder=$2
fail() { echo "FAIL: $*" >&2; exit 1; }
work=$(mktemp -d)
root="$work/QUARVELLA DEMO"
mounted=
cleanup() {
  [ -n "$mounted" ] && umount "$root"
  rm -rf "$work"
}
trap cleanup EXIT
mkdir -p "$root" "$work/records"
cp "$disc/autorun.sh" "$root/"
cp "$recorder" "$root/quarvella-demo"
export QUARVELLA_RECORD_DIR="$work/records"

if ! mount --bind "$root" "$root" 2>"$work/mount.err"; then
  echo "SKIP: a bind mount was refused here (needs root): $(cat "$work/mount.err")"
  exit 77
fi
mounted=1
mount -o remount,bind,noexec "$root" || fail "the bind mount could not be made noexec"

for mode in 755 644; do
  chmod "$mode" "$root/quarvella-demo"
  rc=0
  (cd "$root" && /bin/sh autorun.sh) 2>"$work/err" || rc=$?
  [ "$rc" -ne 0 ] || fail "launcher mode $mode: autorun.sh ended with 0"
  grep -q "mounted noexec" "$work/err" || fail "launcher mode $mode: autorun.sh did not say why: $(cat "$work/err")"
  [ -z "$(ls "$work/records")" ] || fail "launcher mode $mode: the launcher started"
done
echo "autorun.sh on a noexec mount starts nothing, says so and ends with $rc: $(cat "$work/err")"
