#!/usr/bin/env bash
# Bytes a cold start reads from the disc: every file of the disc is dropped from the page
# cache, the launcher is started from it on a virtual screen, and once its main window
# shows (and a second later) two figures are taken: the disc's pages now in the page
# cache (what this machine's disk read, with its read-ahead, which may be megabytes at
# each fault where an optical drive reads 128 KiB), and the disc's pages the launcher
# touched (its resident pages of the disc's files, what a drive without read-ahead would
# read). The disc's starter chooses the system's C library here; the same start on the C
# library the disc carries, as on an older system; and the launcher on the system's
# libraries: a copy without runpath.
# Also the disc's size, in total and for the runtime it carries.
# Usage: bench/startup/cold-read.sh [build-folder]
set -euo pipefail
build=$(cd "${1:-$(dirname "$0")/../../build}" && pwd)
if [ -z "${BENCH_INNER:-}" ]; then
  exec env BENCH_INNER=1 "$(dirname "$0")/../../tools/on-virtual-screen" 1280x1024 "$0" "$build"
fi
work=$(mktemp -d)
# A copy of the disc on a file system of its own whose device reads ahead 128 KiB, as an
# optical drive does; where that cannot be mounted, the build folder, whose disk may
# read ahead megabytes at each fault.
disc=$build/disc
mounted=
truncate -s "$(($(du -sm "$disc" | cut -f1) * 5 / 4 + 32))M" "$work/disc.img"
if mkfs.ext4 -q "$work/disc.img" && mkdir "$work/disc" && mount -o loop "$work/disc.img" "$work/disc" 2>/dev/null; then
  mounted=$work/disc
  trap 'umount "$mounted"; rm -rf "$work"' EXIT
  cp -a "$disc/." "$mounted/"
  own=$mounted/.system-libraries
  blockdev --setra 256 "$(findmnt --noheadings --output SOURCE "$mounted")"
  disc=$mounted
else
  echo "no loop device here: measuring the build folder, whose disk reads ahead more" >&2
  trap 'rm -rf "$work"' EXIT
  own=$work/own
fi
# The launcher on the system's libraries, a copy without runpath, read from the same place.
mkdir "$own"
cp "$disc/runtime/quarvella-demo" "$own/system-launcher"
patchelf --remove-rpath "$own/system-launcher"
[ -z "$mounted" ] || mount -o remount,ro "$mounted"
places=("$disc")
[ -n "$mounted" ] || places+=("$own")

drop() { find "${places[@]}" -type f -exec dd if={} iflag=nocache count=0 status=none \; ; }
cached() {  # bytes of the disc's files in the page cache
  find "${places[@]}" -type f -print0 | xargs -0 fincore --bytes --noheadings --output RES 2>/dev/null |
    awk '{s += $1} END {print s + 0}'
}
touched() {  # resident bytes of the disc's files mapped by process $1
  awk -v disc="$disc/" -v own="$own/" '/^[0-9a-f]+-/ {keep = index($6, disc) == 1 || index($6, own) == 1}
    keep && /^Rss:/ {s += $2 * 1024} END {print s + 0}' "/proc/$1/smaps"
}
mib() { awk -v b="$1" 'BEGIN {printf "%.1f MiB", b / 1048576}'; }
cold_start() {  # label, program and its arguments
  local label=$1 before after pid
  shift
  drop
  before=$(cached)
  (cd "$disc" && exec "$@") 2>/dev/null &
  pid=$!
  timeout 60 xdotool search --sync --onlyvisible --name '^Quarvella Demo Version$' >/dev/null
  sleep 1
  after=$(cached)
  echo "$label: read into the page cache $(mib $((after - before))), touched $(mib "$(touched "$pid")")"
  kill "$pid"
  wait "$pid" 2>/dev/null || true
}
cold_start "carried runtime " ./quarvella-demo
cold_start "carried C library" "$disc/runtime/libc/ld-linux-x86-64.so.2" --inhibit-cache --library-path "$disc/runtime/libc" \
  "$disc/runtime/quarvella-demo"
cold_start "system libraries" "$own/system-launcher"
disc=$build/disc
echo "disc: $(du -sb "$disc" | awk '{printf "%.1f MB", $1 / 1e6}'), of it the runtime: $(du -sb "$disc/runtime" | awk '{printf "%.1f MB", $1 / 1e6}'), of that the C library: $(du -sb "$disc/runtime/libc" | awk '{printf "%.1f MB", $1 / 1e6}')"
