#!/usr/bin/env bash
# The carried runtime where its path or the environment once lost it. With a
# FONTCONFIG_SYSROOT in the environment (under which fontconfig would look for the disc's
# fonts) the main window must show with its platform plugin and fonts from the disc's
# runtime, and no plugin from anywhere else. A disc whose path is not valid UTF-8 in a
# UTF-8 locale, which Qt cannot name, ends the launcher with one line and code 1 before
# any plugin is loaded, never on the system's plugins.
# Usage: odd-disc-paths-e2e.sh <disc folder>
set -euo pipefail
if [ -z "${E2E_ON_SCREEN:-}" ]; then
  exec env -u QT_QPA_PLATFORM E2E_ON_SCREEN=1 "$(dirname "$0")/../../tools/on-virtual-screen" 800x600 bash "$0" "$@"
fi
disc=$(cd "$1" && pwd)
fail() { echo "FAIL: $*" >&2; exit 1; }
. "$(dirname "$0")/../support/scratch.sh"

check() {
  local how=$1 folder=$2
  shift 2
  (cd "$folder" && exec env -i "DISPLAY=$DISPLAY" HOME="$work" PATH=/usr/bin:/bin LANG=C.UTF-8 "$@" ./quarvella-demo) \
    2>"$work/err" &
  launcher=$!
  timeout 30 xdotool search --sync --onlyvisible --name '^Quarvella Demo Version$' >/dev/null ||
    fail "$how: no main window: $(cat "$work/err")"
  local maps=/proc/$launcher/maps
  grep -qF "$folder/runtime/plugins/platforms/libqxcb.so" "$maps" || fail "$how: the platform plugin is not the disc's"
  ! grep '/plugins/' "$maps" | grep -vF "$folder/runtime/plugins/" || fail "$how: a plugin from elsewhere"
  grep -qF "$folder/runtime/fonts/DejaVuSans" "$maps" || fail "$how: the texts are not drawn with the disc's fonts"
  kill "$launcher"
  wait "$launcher" 2>/dev/null || true
  launcher=
  echo "$how: the window showed, with the disc's platform plugin and fonts"
}

odd=$work/$'disc\xe9'
cp -r "$disc" "$odd"
rc=0
(cd "$odd" && exec env -i "DISPLAY=$DISPLAY" HOME="$work" PATH=/usr/bin:/bin LANG=C.UTF-8 ./quarvella-demo) 2>"$work/err" || rc=$?
[ "$rc" = 1 ] && [ "$(wc -l <"$work/err")" = 1 ] && grep -q "not valid in this system's encoding" "$work/err" ||
  fail "a disc path that is not valid UTF-8: code $rc, said [$(cat "$work/err")]"
echo "a disc path that is not valid UTF-8: one line, code 1: $(cat "$work/err")"
check "FONTCONFIG_SYSROOT set" "$disc" FONTCONFIG_SYSROOT=/nonexistent
