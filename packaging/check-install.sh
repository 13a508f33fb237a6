#!/usr/bin/env bash
# Installs the build into a scratch prefix and checks what a desktop needs from it: the
# program, a desktop entry that the freedesktop validator accepts and whose Exec and
# Icon name what was installed, and the theme icons at their sizes.
# Usage: check-install.sh <build folder> <application id> <icon size>...
set -euo pipefail
build=$1 id=$2
shift 2
prefix=$(mktemp -d)
trap 'rm -rf "$prefix"' EXIT
fail() { echo "FAIL: $*" >&2; exit 1; }

cmake --install "$build" --prefix "$prefix" >/dev/null

[ -x "$prefix/bin/quarvella-demo" ] || fail "no executable bin/quarvella-demo"
entry="$prefix/share/applications/$id.desktop"
[ -f "$entry" ] || fail "no desktop entry $entry"
# The validator only fails on errors; its warnings point at real trouble too.
report=$(desktop-file-validate "$entry" 2>&1) || fail "desktop-file-validate: $report"
case "$report" in *warning:*) fail "desktop-file-validate: $report" ;; esac

key() { sed -n "s/^$1=//p" "$entry"; }
for k in Name Comment Exec Icon Terminal Type Categories; do
  [ -n "$(key "$k")" ] || fail "the entry has no $k"
done
[ "$(key Terminal)" = false ] || fail "Terminal=$(key Terminal)"
[ "$(key Type)" = Application ] || fail "Type=$(key Type)"
case ";$(key Categories)" in *";Game;"*) ;; *) fail "Categories=$(key Categories) lacks Game" ;; esac
exec_program=$(key Exec | cut -d' ' -f1)
[ -x "$prefix/bin/$exec_program" ] || fail "Exec=$exec_program names no installed program"

icon=$(key Icon)
for size in "$@"; do
  png="$prefix/share/icons/hicolor/${size}x${size}/apps/$icon.png"
  [ -f "$png" ] || fail "no icon $png"
  got=$(identify -format '%m %wx%h' "$png") || fail "unreadable icon $png"
  [ "$got" = "PNG ${size}x${size}" ] || fail "$png is $got, expected PNG ${size}x${size}"
  # A picture of one flat colour would mean the icon file was misread.
  colours=$(identify -format '%k' "$png")
  [ "$colours" -gt 4 ] || fail "$png has only $colours colours"
done
echo "installed bin/quarvella-demo, $id.desktop (valid) and icons at $* px"
