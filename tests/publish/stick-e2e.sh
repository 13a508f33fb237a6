#!/usr/bin/env bash
# The stick as a desktop gets it: the publisher's command makes the image, which is
# mounted with fusefat as it comes, read-only and without root; "/bin/sh autorun.sh" in
# its root must bring the launcher up, and a click on the cover must start the featured
# package, here the tests' recorder. Where FUSE cannot be had, the test says why and
# counts as skipped.
# Usage: stick-e2e.sh <build folder> <recorder program>
set -euo pipefail
if [ -z "${E2E_ON_SCREEN:-}" ]; then
  exec env -u QT_QPA_PLATFORM E2E_ON_SCREEN=1 "$(dirname "$0")/../../tools/on-virtual-screen" 1024x768 bash "$0" "$@"
fi
build=$(cd "$1" && pwd) recorder=$2
here=$(cd "$(dirname "$0")" && pwd)
source "$here/images.sh"
skip() { echo "SKIP: $*"; exit 77; }
[ -e /dev/fuse ] || skip "no /dev/fuse on this system"
command -v fusefat >/dev/null || skip "fusefat is not installed: tools/ensure-packages installs it"

work=$(mktemp -d)
launcher='' mounted=''
# The stick is busy until the launcher has gone; the folder goes only once unmounted.
cleanup() {
  if [ -n "$launcher" ]; then
    kill "$launcher" 2>/dev/null || true
    wait "$launcher" 2>/dev/null || true
  fi
  if [ -n "$mounted" ]; then
    for _ in $(seq 50); do fusermount -u "$mounted" 2>/dev/null && break; sleep 0.1; done
    mountpoint -q "$mounted" && { echo "could not unmount $mounted" >&2; return; }
  fi
  rm -rf "$work"
}
trap cleanup EXIT

mkdir "$work/disc"
(cd "$build/disc" && cp -a quarvella.url cardandpuzzlegames fightinggames racinggames sportsgames \
  strategygames "Free Games" "$work/disc/")
cp "$recorder" "$work/disc/quarvellademo.qvx"
"$here/../../tools/make-disc" --build "$build" "$work/disc" "$work/out" >/dev/null

mkdir "$work/stick"
fusefat -o ro "$work/out/quarvella-demo.img" "$work/stick" 2>"$work/mount.err" ||
  skip "fusefat could not mount the image: $(cat "$work/mount.err")"
mounted=$work/stick
stick=$work/stick
export QUARVELLA_RECORD_DIR="$work/records"
mkdir "$QUARVELLA_RECORD_DIR"
(cd "$stick" && exec /bin/sh autorun.sh) &
launcher=$!
main=$(timeout 30 xdotool search --sync --onlyvisible --name '^Quarvella Demo Version$' | head -n1) ||
  fail "the launcher showed no window from the stick"
# The splash covers the cover on its first round.
timeout 20 xdotool search --sync --onlyvisible --name '^Published and Distributed By:$' >/dev/null ||
  fail "no splash"
for _ in $(seq 200); do
  [ -z "$(xdotool search --onlyvisible --name '^Published and Distributed By:$' 2>/dev/null)" ] && break
  sleep 0.1
done
[ -n "${E2E_SCREENSHOT:-}" ] && import -window root "$E2E_SCREENSHOT"
eval "$(xdotool getwindowgeometry --shell "$main")"
xdotool mousemove $((X + WIDTH / 2)) $((Y + HEIGHT / 2)) click 1
for _ in $(seq 100); do
  record=$(grep -lx 'arg=quarvellademo.qvx' "$QUARVELLA_RECORD_DIR"/*.rec 2>/dev/null | head -n1) && break
  sleep 0.1
done
[ -n "${record:-}" ] || fail "a click on the cover started nothing"
[ "$(sed -n 's/^cwd=//p' "$record")" = "$stick" ] || fail "the featured package started in [$(sed -n 's/^cwd=//p' "$record")]"
echo "stick image through fusefat: autorun.sh started the launcher, and the cover the featured package"
