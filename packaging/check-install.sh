#!/usr/bin/env bash
# Installs the build into a scratch prefix and checks what a desktop needs from it: the
# whole disc under share/ with bin/quarvella-demo leading to it, a desktop entry that the
# freedesktop validator accepts, whose Exec names the installed program and whose working
# folder is the disc, AppStream metainfo that appstreamcli accepts under the same id,
# and the theme icons at their sizes. Then it starts the installed launcher from another
# folder on a virtual screen: it must run in the disc's folder and start the featured
# package there with a click.
# Usage: check-install.sh <build folder> <application id> <icon size>...
set -euo pipefail
build=$1 id=$2
shift 2
fail() { echo "FAIL: $*" >&2; exit 1; }

if [ -z "${CHECK_ON_SCREEN:-}" ]; then
  exec env -u QT_QPA_PLATFORM CHECK_ON_SCREEN=1 "$(dirname "$0")/../tools/on-virtual-screen" 1024x768 bash "$0" "$build" "$id" "$@"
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

disc="$prefix/share/quarvella-demo"
[ -x "$prefix/bin/quarvella-demo" ] || fail "no executable bin/quarvella-demo"
[ -x "$disc/quarvella-demo" ] || fail "no executable launcher in the installed disc"
for file in quarvellademo.qvx quarvella.url autorun autorun.sh "Free Games/More Free Games.url"; do
  [ -f "$disc/$file" ] || fail "the installed disc lacks $file"
done
for category in cardandpuzzlegames fightinggames racinggames sportsgames strategygames "Free Games"; do
  ls "$disc/$category"/*.[qQ][vV][xX] >/dev/null 2>&1 || fail "no package in the installed $category"
done
# The installed disc is the built one, file for file, without the build system's own
# and without the runtime the disc carries: an installed copy runs on the system's
# libraries, so its launcher names no folder of its own to load them from.
! readelf --dynamic "$disc/quarvella-demo" | grep -E 'RPATH|RUNPATH' || fail "the installed launcher has a runpath"
installed=$(cd "$disc" && find . | LC_ALL=C sort)
built=$(cd "$build/disc" && find . -not \( -path ./CMakeFiles -prune \) -not \( -path ./runtime -prune \) -not -name cmake_install.cmake \
  -not -name CTestTestfile.cmake | LC_ALL=C sort)
[ "$installed" = "$built" ] || fail "the installed disc differs:"$'\n'"$(diff <(echo "$built") <(echo "$installed"))"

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
# Informational notes are fine (the id's top-level domain is the reserved "example");
# warnings and errors are not.
report=$(appstreamcli validate --no-net "$metainfo" 2>&1) || fail "appstreamcli validate: $report"
grep -q '^[WE]:' <<<"$report" && fail "appstreamcli validate: $report"
grep -q "<id>$id</id>" "$metainfo" || fail "the metainfo's id is not $id"
grep -q "<launchable type=\"desktop-id\">$id.desktop</launchable>" "$metainfo" ||
  fail "the metainfo does not name $id.desktop"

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
main=$(timeout 20 xdotool search --sync --onlyvisible --name '^Quarvella Demo Version$' | head -n1) ||
  fail "the installed launcher showed no window"
[ "$(readlink "/proc/$launcher/exe")" = "$disc/quarvella-demo" ] ||
  fail "[$(readlink "/proc/$launcher/exe")] runs, expected the installed disc's launcher"
[ "$(readlink "/proc/$launcher/cwd")" = "$disc" ] || fail "the launcher runs in [$(readlink "/proc/$launcher/cwd")]"
# The splash covers the picture for its first seven seconds.
for _ in $(seq 200); do
  xdotool search --onlyvisible --name '^Published and Distributed By:$' >/dev/null 2>&1 || break
  sleep 0.1
done
eval "$(xdotool getwindowgeometry --shell "$main")"
xdotool mousemove $((X + WIDTH / 2)) $((Y + HEIGHT / 2)) click 1
package=$(timeout 20 xdotool search --sync --onlyvisible --name '^quarvellademo.qvx$' | head -n1) ||
  fail "a click on the picture started no featured package"
installer=$(xdotool getwindowpid "$package")
[ "$(readlink "/proc/$installer/exe")" = "$disc/quarvellademo.qvx" ] ||
  fail "the featured package started is [$(readlink "/proc/$installer/exe")], expected the installed disc's"
echo "installed the disc in $disc, bin/quarvella-demo, $id.desktop and metainfo (valid), icons at $* px; the installed launcher starts the featured package"
