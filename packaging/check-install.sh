#!/usr/bin/env bash
# Installs the build into a scratch prefix and checks what a desktop needs from it: the
# disc under lib/ (its launcher, featured package, autorun files and category folders,
# and nothing else) with bin/quarvella-demo leading to it, a desktop entry that the
# freedesktop validator accepts, whose Exec names the installed program and whose working
# folder is the disc, metainfo under the same id, the theme icons at their sizes and the
# manual page. Then it starts the installed launcher from another folder on a virtual
# screen: it must run in the disc's folder and start the featured package there with a
# click.
# Usage: check-install.sh <build folder> <application id> <icon size>...
set -euo pipefail
# This script's folder, the path kept whole.
case $0 in */*) here=${0%/*} ;; *) here=. ;; esac
build=$1 id=$2
shift 2
fail() { echo "FAIL: $*" >&2; exit 1; }

if [ -z "${CHECK_ON_SCREEN:-}" ]; then
  exec env -u QT_QPA_PLATFORM CHECK_ON_SCREEN=1 "$here/../tools/on-virtual-screen" 1024x768 bash "$0" "$build" "$id" "$@"
fi
# A blank in the prefix, as a user's own folders may have.
work=$(mktemp -d)
prefix="$work/my prefix"
launcher= installer=
cleanup() {
  [ -n "$installer" ] && kill "$installer" 2>/dev/null
  [ -n "$launcher" ] && kill "$launcher" 2>/dev/null
  rm -rf "$work"
}
trap cleanup EXIT

cmake --install "$build" --prefix "$prefix" >/dev/null

disc="$prefix/lib/quarvella-demo"
[ -x "$prefix/bin/quarvella-demo" ] || fail "no executable bin/quarvella-demo"
[ -x "$disc/quarvella-demo" ] || fail "no executable launcher in the installed disc"
# The disc's own files and folders, and nothing the build put beside them.
folders=(cardandpuzzlegames fightinggames racinggames sportsgames strategygames "Free Games")
expected=$(printf '%s\n' quarvella-demo quarvellademo.qvx quarvella.url autorun autorun.sh "${folders[@]}" | LC_ALL=C sort)
installed=$(cd "$disc" && ls -A | LC_ALL=C sort)
[ "$installed" = "$expected" ] || fail "the installed disc holds:"$'\n'"$(diff <(echo "$expected") <(echo "$installed"))"
for file in quarvella.url autorun autorun.sh; do
  cmp -s "$disc/$file" "$build/disc/$file" || fail "the installed $file differs from the disc's"
done
# Each category folder is the built one, file for file, with every package put in it;
# a sample package, on the disc a starter of the sample installer in the runtime folder,
# is installed as the sample installer itself, on the system's libraries.
starter=$build/disc/quarvellademo.qvx
sample() {
  readelf --dynamic "$1" | grep -q 'NEEDED.*libQt6Widgets' || fail "the installed sample package $1 is no sample installer"
  ! readelf --dynamic "$1" | grep -E 'RPATH|RUNPATH' || fail "the installed sample package $1 has a runpath"
}
sample "$disc/quarvellademo.qvx"
for category in "${folders[@]}"; do
  ls "$disc/$category"/*.[qQ][vV][xX] >/dev/null 2>&1 || fail "no package in the installed $category"
  [ "$(cd "$build/disc/$category" && ls -A)" = "$(cd "$disc/$category" && ls -A)" ] ||
    fail "the installed $category holds other files than the disc's"
  for file in "$build/disc/$category"/*; do
    installed=$disc/$category/${file##*/}
    if cmp -s "$file" "$starter"; then
      sample "$installed"
    else
      cmp -s "$file" "$installed" || fail "the installed $installed differs from the disc's"
    fi
  done
done
# Programs of this machine's architecture stay out of share/.
elf=$(find "$prefix/share" -type f -exec sh -c 'head -c4 "$1" | grep -q "^.ELF" && echo "$1"' sh {} \;)
[ -z "$elf" ] || fail "programs under share/: $elf"
# An installed copy runs on the system's libraries, so its launcher names no folder of
# its own to load them from.
! readelf --dynamic "$disc/quarvella-demo" | grep -E 'RPATH|RUNPATH' || fail "the installed launcher has a runpath"

entry="$prefix/share/applications/$id.desktop"
[ -f "$entry" ] || fail "no desktop entry $entry"
# The validator only fails on errors; its warnings point at real trouble too.
report=$(desktop-file-validate "$entry" 2>&1) || fail "desktop-file-validate: $report"
case "$report" in *warning:*) fail "desktop-file-validate: $report" ;; esac

key() { sed -n "s/^$1=//p" "$entry"; }
for k in Name Comment Exec Icon Terminal Type Categories Path; do
  [ -n "$(key "$k")" ] || fail "the entry has no $k"
done
[ "$(key Terminal)" = false ] || fail "Terminal=$(key Terminal)"
[ "$(key Type)" = Application ] || fail "Type=$(key Type)"
case ";$(key Categories)" in *";Game;"*) ;; *) fail "Categories=$(key Categories) lacks Game" ;; esac
[ "$(key Exec)" = "\"$prefix/bin/quarvella-demo\"" ] || fail "Exec=$(key Exec)"
[ "$(key TryExec)" = "$prefix/bin/quarvella-demo" ] || fail "TryExec=$(key TryExec)"
[ "$(key Path)" = "$disc" ] || fail "Path=$(key Path), expected the installed disc $disc"
[ "$(key Icon)" = "$id" ] || fail "Icon=$(key Icon), expected the application id"

metainfo="$prefix/share/metainfo/$id.metainfo.xml"
[ -f "$metainfo" ] || fail "no metainfo $metainfo"
grep -q "<id>$id</id>" "$metainfo" || fail "the metainfo's id is not $id"
grep -q "<launchable type=\"desktop-id\">$id.desktop</launchable>" "$metainfo" ||
  fail "the metainfo does not name $id.desktop"
[ -f "$prefix/share/man/man6/quarvella-demo.6.gz" ] || fail "no manual page in share/man/man6"

for size in "$@"; do
  png="$prefix/share/icons/hicolor/${size}x${size}/apps/$id.png"
  [ -f "$png" ] || fail "no icon $png"
  got=$(identify -format '%m %wx%h' "$png") || fail "unreadable icon $png"
  [ "$got" = "PNG ${size}x${size}" ] || fail "$png is $got, expected PNG ${size}x${size}"
  # A picture of one flat colour would mean the icon file was misread.
  colours=$(identify -format '%k' "$png")
  [ "$colours" -gt 4 ] || fail "$png has only $colours colours"
done

# Started as from a terminal in the home folder: the launcher runs in the disc, and a
# click on the picture starts the featured package beside it.
mkdir -p "$work/home"
(cd "$work/home" && exec "$prefix/bin/quarvella-demo") &
launcher=$!
. "$here/expect-launcher.sh"
expect_launcher "$disc"
echo "installed the disc in $disc, bin/quarvella-demo, $id.desktop (valid), metainfo, manual page, icons at $* px; the installed launcher starts the featured package"
