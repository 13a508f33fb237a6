#!/usr/bin/env bash
# The disc where no file has an execute bit, as on a FAT stick or an image read without
# Rock Ridge: started as desktops start it, "/bin/sh autorun.sh" in its root, the
# launcher must come up, and a click on the picture and File > Card and Puzzle Games
# must each start their package, here the tests' recorder. First on a folder whose
# files have no execute bits, then on a real FAT image mounted as desktops mount one,
# where the system allows that.
# Usage: fat-disc-e2e.sh <disc folder> <recorder program>
set -euo pipefail
if [ -z "${E2E_ON_SCREEN:-}" ]; then
  exec env -u QT_QPA_PLATFORM E2E_ON_SCREEN=1 "$(dirname "$0")/../../tools/on-virtual-screen" 1024x768 bash "$0" "$@"
fi
disc=$(cd "$1" && pwd)
recorder=$2
fail() { echo "FAIL: $*" >&2; exit 1; }

work=$(mktemp -d)
launcher= stick=
cleanup() {
  [ -n "$launcher" ] && kill "$launcher" 2>/dev/null
  [ -n "$stick" ] && umount "$stick" 2>/dev/null
  rm -rf "$work"
}
trap cleanup EXIT
export QUARVELLA_RECORD_DIR="$work/records"
loader=$(readelf --program-headers --wide "$recorder" | sed -n 's/.*Requesting program interpreter: \(.*\)]$/\1/p')
loader=$(readlink -f "$loader")

# Copies the disc into the folder, with the recorder as the featured package and as a
# card game.
lay_out_disc() {
  cp -r "$disc/." "$1/"
  cp "$recorder" "$1/quarvellademo.qvx"
  cp "$recorder" "$1/cardandpuzzlegames/glimmercards.qvx"
}

visible() { xdotool search --onlyvisible --name "$1" 2>/dev/null | head -n1; }

# The record whose first argument is $1, once there is one.
record_of() {
  for _ in $(seq 100); do
    for record in "$work/records"/*.rec; do
      [ -f "$record" ] && grep -qxF "arg=$1" "$record" && { echo "$record"; return 0; }
    done
    sleep 0.1
  done
  return 1
}

expect_started() {
  local what=$1 root=$2 arg=$3 record
  record=$(record_of "$arg") || fail "$what: nothing started with [$arg]"
  [ "$(sed -n 's/^exe=//p' "$record")" = "$loader" ] ||
    fail "$what: [$(sed -n 's/^exe=//p' "$record")] ran, expected the loader $loader"
  [ "$(sed -n 's/^cwd=//p' "$record")" = "$root" ] || fail "$what: started in [$(sed -n 's/^cwd=//p' "$record")]"
}

run_disc() {
  local what=$1 root=$2
  rm -rf "$work/records"
  mkdir -p "$work/records"
  [ -z "$(find "$root" -type f -perm /111)" ] || fail "$what: files with execute bits: $(find "$root" -type f -perm /111)"
  (cd "$root" && exec /bin/sh autorun.sh) &
  launcher=$!
  local main
  main=$(timeout 20 xdotool search --sync --onlyvisible --name '^Quarvella Demo Version$' | head -n1) ||
    fail "$what: the launcher showed no window"
  # The splash covers the picture on its first round.
  timeout 20 xdotool search --sync --onlyvisible --name '^Published and Distributed By:$' >/dev/null ||
    fail "$what: no splash"
  for _ in $(seq 200); do [ -z "$(visible '^Published and Distributed By:$')" ] && break; sleep 0.1; done

  eval "$(xdotool getwindowgeometry --shell "$main")"
  xdotool mousemove $((X + WIDTH / 2)) $((Y + HEIGHT / 2)) click 1
  expect_started "$what: the picture" "$root" quarvellademo.qvx

  # File > Card and Puzzle Games, the second item; the dialog opens in the disc's
  # folder of that category, so the bare name is found there.
  xdotool windowfocus --sync "$main"
  xdotool key alt+f
  sleep 0.3
  xdotool key Down Return
  timeout 20 xdotool search --sync --onlyvisible --name '^Select a card or puzzle game to Install$' >/dev/null ||
    fail "$what: no card and puzzle games dialog"
  sleep 0.3
  xdotool type --delay 20 glimmercards.qvx
  [ -n "${E2E_SCREENSHOT:-}" ] && import -window root "$E2E_SCREENSHOT"
  xdotool key Return
  expect_started "$what: a card game" "$root" "$root/cardandpuzzlegames/glimmercards.qvx"

  kill "$launcher"
  wait "$launcher" 2>/dev/null || true
  launcher=
  echo "$what: autorun.sh started the launcher, and it started the featured package and a card game"
}

mkdir -p "$work/QUARVELLA DEMO"
lay_out_disc "$work/QUARVELLA DEMO"
find "$work/QUARVELLA DEMO" -type f -exec chmod a-x {} +
run_disc "folder without execute bits" "$work/QUARVELLA DEMO"

# A FAT image, mounted the way desktops mount removable FAT media: only files with a
# Windows program extension get execute bits.
# Room for the disc, its carried runtime included, and the file system's own tables.
truncate -s "$(( $(du -sm "$disc" | cut -f1) * 5 / 4 + 32 ))M" "$work/stick.img"
if ! command -v mkfs.vfat >/dev/null; then
  echo "SKIP FAT image: mkfs.vfat is not installed"
elif ! mkfs.vfat -n QUARVELLA "$work/stick.img" >/dev/null; then
  fail "mkfs.vfat could not make a FAT image"
elif mkdir "$work/stick" && ! mount -o loop,showexec,shortname=mixed,utf8 "$work/stick.img" "$work/stick" 2>"$work/mount.err"; then
  echo "SKIP FAT image: mounting it was refused: $(cat "$work/mount.err")"
else
  stick="$work/stick"
  lay_out_disc "$stick"
  run_disc "FAT image" "$stick"
fi
