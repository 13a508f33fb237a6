#!/usr/bin/env bash
# Cold start from a slow medium: the disc's ISO image is served by medium-fs, each file
# from its place in the image, at the speed of a 16x DVD drive (22.4 MB/s, 100 ms a seek)
# and of a USB 2 stick (30 MB/s, 1 ms a jump), one request at a time, every start on a
# fresh mount with nothing of it cached. For each medium and route, the time from exec
# to the main window mapped (noted inside the launcher by the preloaded probe), and what
# the medium served until its first frame, a moment later: bytes, reads, seeks, and the
# time it charged for them.
#   carried:  `sh autorun.sh` on the disc, the launcher on the runtime the disc carries
#   direct:   ./quarvella-demo, the disc's starter, started by itself as a file manager
#             starts it: the carried runtime without autorun.sh
#   system:   the launcher proper on the system's libraries, as on a desktop that has
#             Qt, its libraries found first through the loader's library path
#   launcher: the launcher proper (runtime/quarvella-demo) started by itself on the
#             carried runtime, without the starter's read-ahead
# Usage: bench/medium/run.sh [build-folder]   RUNS=n starts of each (default 1; the
#   median is shown), MEDIA="dvd usb2", ROUTES="carried direct system" (also launcher),
#   TRACE=folder keeps each
#   start's list of reads.
# RECORD=1 instead records what a start on the carried runtime reads of each file, from
# one start without read-ahead (the route launcher), into packaging/runtime/start-reads, which the build uses
# to read only that ahead (see start-files.cmake): run it after a change of the libraries.
set -euo pipefail
build=$(cd "${1:-$(dirname "$0")/../../build}" && pwd)
if [ -z "${BENCH_INNER:-}" ]; then
  command -v fusermount3 >/dev/null || "$(dirname "$0")/../../tools/ensure-packages"
  cmake --build "$build" --target iso medium-fs first-frame >/dev/null
  exec env BENCH_INNER=1 "$(dirname "$0")/../../tools/on-virtual-screen" 1280x1024 "$0" "$build"
fi
runs=${RUNS:-1}
iso=$build/quarvella-demo.iso
server=$build/bench/medium/medium-fs
probe=$build/bench/startup/libfirst-frame.so
work=$(mktemp -d)
mnt=$work/disc
mkdir "$mnt"
cleanup() {
  mountpoint -q "$mnt" && fusermount3 -u "$mnt"
  rm -rf "$work"
}
trap cleanup EXIT

declare -A rate=([dvd]=22.4 [usb2]=30) seek=([dvd]=100 [usb2]=1)
declare -A title=([dvd]="16x DVD" [usb2]="USB 2 stick")

# Each file's byte offset in the image, from the blocks xorriso reports it at.
xorriso -indev "$iso" -find / -type f -exec report_lba -- 2>/dev/null |
  awk -F' , ' '/^File data lba:/ {path = $5; sub(/^'\''/, "", path); sub(/'\''$/, "", path)
               print $2 * 2048, path}' >"$work/extents"
[ -s "$work/extents" ] || { echo "xorriso reported no files of $iso" >&2; exit 1; }

loader=$(readelf --program-headers "$build/disc/quarvella-demo" | sed -n 's/.*Requesting program interpreter: \(.*\)]/\1/p')
system_libraries=$(dirname "$(readlink -f "$(ldconfig -p | awk '/libQt6Core.so.6 .*x86-64/ {print $NF; exit}')")")

# One cold start: medium, route. Prints ms to the window mapped, then the medium's figures.
start() {
  local medium=$1 route=$2 pid t0
  "$server" --image="$iso" --extents="$work/extents" --tree="$build/disc" \
    --rate="${rate[$medium]}" --seek="${seek[$medium]}" --stats="$work/stats" \
    ${TRACE:+--trace="$TRACE/$medium-$route.$3"} -s -f -o ro,fsname=quarvella-medium "$mnt" 2>"$work/server.log" &
  local server_pid=$!
  until mountpoint -q "$mnt"; do
    kill -0 "$server_pid" 2>/dev/null || { cat "$work/server.log" >&2; echo "medium-fs did not mount" >&2; exit 1; }
    sleep 0.05
  done
  rm -f "$work/frame"
  # Mounting itself reads nothing that the start pays for: the counts start here.
  cp "$work/stats" "$work/stats.0"
  t0=$EPOCHREALTIME
  local command
  case $route in
    carried) command=(sh autorun.sh) ;;
    direct) command=(./quarvella-demo) ;;
    system) command=("$loader" --library-path "$system_libraries" ./runtime/quarvella-demo) ;;
    launcher) command=(./runtime/quarvella-demo) ;;
  esac
  (cd "$mnt" && FIRST_FRAME_LOG=$work/frame FIRST_FRAME_T0=$t0 LD_PRELOAD=$probe exec "${command[@]}") >/dev/null 2>&1 &
  pid=$!
  until [ -s "$work/frame" ]; do
    kill -0 "$pid" 2>/dev/null || { echo "$route ended before its window showed" >&2; exit 1; }
    sleep 0.02
  done
  cp "$work/stats" "$work/stats.1"
  kill "$pid"
  wait "$pid" 2>/dev/null || true
  fusermount3 -u "$mnt"
  wait "$server_pid" || true
  read -r _ map _ <"$work/frame"
  read -r _ r0 _ b0 _ s0 _ c0 <"$work/stats.0"
  read -r _ reads _ b1 _ s1 _ c1 <"$work/stats.1"
  echo "$map $((b1 - b0)) $((s1 - s0)) $(awk -v a="$c1" -v b="$c0" 'BEGIN {printf "%.0f", a - b}') $((reads - r0))"
}

if [ -n "${RECORD:-}" ]; then
  TRACE=$work start usb2 launcher record >/dev/null
  profile=$(dirname "$0")/../../packaging/runtime/start-reads
  {
    echo "# What a start of the disc's launcher reads of each file: <first block> <blocks> <path>,"
    echo "# in blocks of 4 KiB, the files in the order first read. Written by RECORD=1"
    echo "# bench/medium/run.sh from a start on the libraries of the system that built the disc."
    awk '{first = int($2 / 4096); last = int(($2 + $3 + 4095) / 4096); path = substr($5, 2)
          if (!(path in seen)) { seen[path] = 1; order[++n] = path }
          for (b = first; b < last; b++) touched[path, b] = 1; if (last > top[path]) top[path] = last }
         END {for (i = 1; i <= n; i++) { p = order[i]; from = -1
                for (b = 0; b <= top[p]; b++) {
                  if (((p, b) in touched) && from < 0) from = b
                  if (!((p, b) in touched) && from >= 0) { print p, from, b - from; from = -1 } } } }' \
      "$work/usb2-launcher.record" | awk '{print $2, $3, $1}'
  } >"$profile"
  echo "recorded $(grep -vc '^#' "$profile") pieces of $(grep -v '^#' "$profile" | cut -d' ' -f3 | sort -u | wc -l) files into $profile"
  exit 0
fi

median() { sort -n | awk '{a[NR]=$1} END {print a[int((NR+1)/2)]}'; }
printf '%-12s %-8s %12s %12s %10s %7s %8s\n' medium route "to window" "charged" "read" seeks reads
for medium in ${MEDIA:-dvd usb2}; do
  for route in ${ROUTES:-carried direct system}; do
    : >"$work/runs"
    for run in $(seq "$runs"); do start "$medium" "$route" "$run" >>"$work/runs"; done
    col() { cut -d' ' -f"$1" "$work/runs" | median; }
    printf '%-12s %-8s %9.0f ms %9.0f ms %6.1f MiB %7d %8d\n' "${title[$medium]}" "$route" \
      "$(col 1)" "$(col 4)" "$(awk -v b="$(col 2)" 'BEGIN {print b / 1048576}')" "$(col 3)" "$(col 5)"
  done
done
echo "disc: $(du -sb "$build/disc" | awk '{printf "%.1f MB", $1 / 1e6}'), of it the runtime: $(du -sb "$build/disc/runtime" | awk '{printf "%.1f MB", $1 / 1e6}'); image $(stat -c %s "$iso" | awk '{printf "%.1f MB", $1 / 1e6}')"
