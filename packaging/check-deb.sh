#!/usr/bin/env bash
# Makes the Debian package with cpack and checks it as a distribution and a software
# centre would: lintian reports no error and no warning; the desktop entry passes the
# freedesktop validator without a warning; the metainfo passes appstreamcli's pedantic
# validation without an error or a warning; and composing a catalogue from the package's
# files gives the application an entry with its icon cached at 64 and 128 pixels, and
# reports no error.
# The package is left in the given folder, for the check that installs it.
# Usage: check-deb.sh <build folder> <application id> <package folder>
set -euo pipefail
build=$1 id=$2 packages=$3
fail() { echo "FAIL: $*" >&2; exit 1; }
for tool in cpack lintian dpkg-deb desktop-file-validate appstreamcli; do
  command -v "$tool" >/dev/null || fail "$tool is not installed: tools/ensure-packages installs it"
done
appstreamcli compose --help >/dev/null 2>&1 ||
  fail "appstreamcli compose is missing: tools/ensure-packages installs appstream-compose"

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

rm -rf "$packages"
cpack --config "$build/CPackConfig.cmake" -B "$packages" >"$work/cpack.log" 2>&1 ||
  fail "cpack made no package:"$'\n'"$(cat "$work/cpack.log")"
rm -rf "$packages/_CPack_Packages"
debs=("$packages"/*.deb)
[ "${#debs[@]}" -eq 1 ] && [ -f "${debs[0]}" ] || fail "cpack made ${#debs[@]} packages: ${debs[*]}"
deb=${debs[0]}
echo "made $(basename "$deb")"
dpkg-deb --field "$deb" Package Version Architecture Depends Recommends Suggests

# Lintian reads the overrides that the package carries; what it still reports as an error
# or a warning fails. Its notes of lesser weight are shown for whoever reads the log.
# Running as root only earns a remark about that, which is not about the package.
report=$(lintian --fail-on error,warning --display-info --tag-display-limit 0 "$deb" 2>&1) ||
  fail "lintian:"$'\n'"$report"
grep -v 'running with root privileges' <<<"$report" || true

root="$work/root"
dpkg-deb -x "$deb" "$root"
entry="$root/usr/share/applications/$id.desktop"
[ -f "$entry" ] || fail "the package has no desktop entry /usr/share/applications/$id.desktop"
report=$(desktop-file-validate "$entry" 2>&1) || fail "desktop-file-validate: $report"
case "$report" in *warning:*) fail "desktop-file-validate: $report" ;; esac
grep -qx 'Exec="/usr/games/quarvella-demo"' "$entry" || fail "the packaged entry runs $(grep '^Exec=' "$entry")"
grep -qx 'Path=/usr/lib/quarvella-demo' "$entry" || fail "the packaged entry runs in $(grep '^Path=' "$entry")"
[ -x "$root/usr/games/quarvella-demo" ] || fail "the package has no command /usr/games/quarvella-demo"
# One truth about the C library: the package depends on the version its programs ask
# for, and its command refuses no system that the dependency lets it be installed on.
needed=$(find "$root" -type f -exec sh -c 'head -c4 "$1" | grep -q "^.ELF" && readelf --version-info --wide "$1"' sh {} \; |
  grep -o 'GLIBC_[0-9][0-9.]*[0-9]' | sed 's/GLIBC_//' | sort -V | tail -n1)
depends=$(dpkg-deb --field "$deb" Depends | sed -n 's/.*libc6 (>= \([0-9.]*\)).*/\1/p')
[ "$needed" = "$depends" ] || fail "the package depends on libc6 (>= $depends), its programs need $needed"
! grep -rl -e GNU_LIBC_VERSION -e 'needs the GNU C library' "$root/usr" ||
  fail "the package's command refuses C libraries of its own"

metainfo="$root/usr/share/metainfo/$id.metainfo.xml"
[ -f "$metainfo" ] || fail "the package has no metainfo /usr/share/metainfo/$id.metainfo.xml"
report=$(appstreamcli validate --pedantic --no-net --no-color "$metainfo" 2>&1) ||
  fail "appstreamcli validate:"$'\n'"$report"
grep -q '^[EW]:' <<<"$report" && fail "appstreamcli validate:"$'\n'"$report"
echo "$report"

# A software centre lists what the distribution's catalogue holds; compose makes that
# catalogue from the package's files and drops an application whose icon it cannot use.
out="$work/compose"
report=$(appstreamcli compose --no-net --no-color --origin=quarvella-demo --result-root="$out" \
  --hints-dir="$out/hints" --print-report=full "$root" 2>&1) || fail "appstreamcli compose:"$'\n'"$report"
echo "$report"
grep -q '^ *E:' <<<"$report" && fail "appstreamcli compose reports errors"
catalogue=$(find "$out" -name 'quarvella-demo.xml.gz' -print -quit)
[ -n "$catalogue" ] || fail "compose wrote no catalogue"
xml=$(zcat "$catalogue")
grep -q "<id>$id</id>" <<<"$xml" || fail "the catalogue does not list $id:"$'\n'"$xml"
for size in 64 128; do
  icon=$(sed -n "s|.*<icon type=\"cached\" width=\"$size\" height=\"$size\">\\([^<]*\\)</icon>.*|\\1|p" <<<"$xml")
  [ -n "$icon" ] || fail "the catalogue has no cached icon at $size px:"$'\n'"$xml"
  cached=$(find "$out" -path "*/${size}x${size}/$icon" -print -quit)
  [ -n "$cached" ] || fail "the cached icon $icon at $size px is not in the catalogue's icons"
  [ "$(identify -format '%wx%h' "$cached")" = "${size}x${size}" ] || fail "$cached is not ${size}x${size}"
done
grep -q '<screenshot type="default">' <<<"$xml" || fail "the catalogue lists no screenshot"
echo "$(basename "$deb"): lintian, desktop-file-validate and appstreamcli validate --pedantic pass; compose lists $id with its icons"
