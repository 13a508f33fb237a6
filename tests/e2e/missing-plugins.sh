#!/usr/bin/env bash
# The launcher on a system that lacks some of Qt's plugins, hidden from it by a mount
# namespace of its own: it needs no image plugin (it reads its pictures and its icon
# itself), so without them its main window shows as ever; without the platform plugins
# it writes one line on standard error and ends with exit code 1, and does not abort.
# Ends with 77 (skipped) where a mount namespace cannot be made.
set -euo pipefail
disc=$(cd "$1" && pwd)
if [ -z "${E2E_UNSHARED:-}" ]; then
  unshare -m --propagation private true 2>/dev/null || { echo "SKIP: no mount namespace here"; exit 77; }
  exec env E2E_UNSHARED=1 unshare -m --propagation private bash "$0" "$@"
fi
. "$(dirname "$0")/session.sh"
on_screen "$0" "$@"
fail() { echo "FAIL: $*"; exit 1; }

# Lays an empty folder over every plugin folder of that name the launcher may look in:
# Qt's own, beside the Qt library it loads, and on the disc.
empty=$(mktemp -d)
hidden=()
hide_plugins() {
  local places=("$disc") core folder
  core=$(ldd "$disc/quarvella-demo" | awk '/libQt6Core/ {print $3}')
  [ -n "$core" ] && places+=("$(dirname "$core")/qt6/plugins" "$(dirname "$core")/plugins")
  command -v qtpaths6 >/dev/null && places+=("$(qtpaths6 --query QT_INSTALL_PLUGINS)")
  for place in "${places[@]}"; do
    [ -d "$place" ] || continue
    while IFS= read -r folder; do
      mount --bind "$empty" "$folder" || fail "cannot hide $folder"
      hidden+=("$folder")
    done < <(find "$place" -type d -name "$1")
  done
}
unhide_plugins() {
  local folder
  for folder in "${hidden[@]}"; do umount "$folder"; done
  hidden=()
}

# Without image plugins: the main window, with its icon.
hide_plugins imageformats
start_launcher "$disc"
main=$(wait_for '^Quarvella Demo Version$') || {
  rc=0; kill -0 "$pid" 2>/dev/null || wait "$pid" || rc=$?
  fail "no window appeared; the launcher ended with exit code $rc"
}
read -r _ _ w h < <(client_box "$main")
[ "$h" -ge 569 ] || fail "a window of ${w}x$h appeared, not the main window"
xprop -id "$main" -notype 32c _NET_WM_ICON | grep -q '= 32, 32,' || fail "the main window has no icon"
kill "$pid"
wait "$pid" 2>/dev/null || true
unhide_plugins

# Without platform plugins: one line, exit code 1.
hide_plugins platforms
rc=0; out=$("$disc/quarvella-demo" 2>&1) || rc=$?
[ "$rc" -eq 1 ] || fail "without platform plugins, exit code $rc, expected 1: $out"
[ "$(printf '%s\n' "$out" | wc -l)" -eq 1 ] || fail "without platform plugins, more than one line: $out"
case "$out" in *"cannot be loaded"*) ;; *) fail "without platform plugins: $out" ;; esac
unhide_plugins
rmdir "$empty"
echo "without image plugins: the main window with its icon; without platform plugins: one line and exit code 1"
