#!/usr/bin/env bash
# Start-up benchmark: the launcher against a bare Qt window of the main window's size and
# menu (the floor), interleaved in the same run on the same virtual display. The disc's
# launcher is compared with the bare window on the same carried runtime and fonts, and the
# same launcher on the system's libraries with the bare window on them, so that each ratio
# counts what the launcher adds and not what a system's font set costs.
#
# For each program, in one table, each with its ratio to its bare window:
#   instructions to the first frame (callgrind, which a busy machine cannot skew),
#   exec to the main window mapped (noted inside the process by the preloaded probe),
#   CPU time to the first frame (noted inside the process by the preloaded probe),
#   these three times also as the fastest of the starts, each start made warm,
#   peak resident memory over the first 9 s, and resident memory at 9 s, once the
#   splash has hidden itself (at 7 s) and given back what it held;
# then the CPU ticks used while idle after that, and where the launcher's instructions to
# its first frame go that the bare window's do not.
# With CARRIED=1 also the disc's launcher on the C library it carries, as an older system
# runs it, against the same bare window.
# Usage: bench/startup/run.sh [build-folder]   RUNS=n (default 10), BREAKDOWN=0 to skip it
set -euo pipefail
build=$(cd "${1:-$(dirname "$0")/../../build}" && pwd)
runs=${RUNS:-10}
if [ -z "${BENCH_INNER:-}" ]; then
  need=()
  command -v callgrind_annotate >/dev/null || need+=(valgrind)
  [ ${#need[@]} -eq 0 ] || apt-get -o DPkg::Lock::Timeout=900 install -y -qq "${need[@]}" >/dev/null
  exec env BENCH_INNER=1 "$(dirname "$0")/../../tools/on-virtual-screen" 1280x1024 "$0" "$build"
fi

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
probe=$build/bench/startup/libfirst-frame.so
programs=(launcher bare)
declare -A path=([launcher]=$build/disc/quarvella-demo)
declare -A peer=([launcher]=bare [system]=system-bare [carried]=bare)
if readelf --dynamic "$build/disc/runtime/quarvella-demo" | grep -q RUNPATH; then
  # The bare window on the disc's runtime: it takes the carried plugins and fonts the
  # way the launcher does, from beside the Qt library it loaded.
  cp "$build/bench/startup/bare-window" "$work/bare-window"
  patchelf --set-rpath "$build/disc/runtime/lib" "$work/bare-window"
  path[bare]=$work/bare-window
  # The same launcher on the system's libraries, as an installed copy runs, against the
  # bare window on them.
  cp "$build/disc/runtime/quarvella-demo" "$work/system-launcher"
  patchelf --remove-rpath "$work/system-launcher"
  programs+=(system system-bare)
  # The disc's launcher on the C library it carries, as an older system runs it.
  if [ -n "${CARRIED:-}" ]; then
    mkdir "$work/carried-disc"
    cp "$build/starter/carried-route-starter" "$work/carried-disc/quarvella-demo"
    ln -s "$build/disc/runtime" "$work/carried-disc/runtime"
    programs+=(carried)
    path[carried]=$work/carried-disc/quarvella-demo
  fi
  path[system]=$work/system-launcher
  path[system-bare]=$build/bench/startup/bare-window
else
  path[bare]=$build/bench/startup/bare-window
fi

# One start of $1: ms to its window mapped, ms to first frame, CPU ms to first frame, peak
# RSS over the first 9 s in KiB, RSS at 9 s in KiB, idle CPU ticks over the 3 s after that.
# The preloaded probe notes the times inside the process. Nothing else runs meanwhile: a
# watcher polling the display (xdotool every few milliseconds) takes the processor and
# the display server from the program it times, and the more so the more it asks of them.
mkfifo "$work/tick"
exec 9<>"$work/tick"
pause() { read -r -t "$1" -u 9 || true; }  # sleeps in the shell itself, starting nothing
measure() {
  local name=$1 pid t0 map frame cpu peak rss cpu0 cpu1 left
  # Each start is measured warm, its libraries, plugins and fonts in the system's cache.
  # This machine's memory manager drops pages that have gone unused for some seconds, and
  # each program here waits through three others' starts: without a start of its own just
  # before, the first of a round read from the disk what the next found in memory, and
  # the ratios moved by a third from run to run. (cold-read.sh measures a cold start.)
  (cd "$build/disc" && FIRST_FRAME_LOG=$work/warm FIRST_FRAME_EXIT=1 LD_PRELOAD=$probe \
    exec "${path[$name]}") >/dev/null 2>&1 || true
  pause 0.5
  rm -f "$work/frame"
  t0=$(date +%s%N)
  (cd "$build/disc" && FIRST_FRAME_LOG=$work/frame FIRST_FRAME_T0=$EPOCHREALTIME LD_PRELOAD=$probe \
    exec "${path[$name]}") &
  pid=$!
  until [ -s "$work/frame" ]; do
    kill -0 "$pid" 2>/dev/null || { echo "$name ended before its first frame" >&2; exit 1; }
    pause 0.01
  done
  pause "$(awk -v ms="$((9000 - ($(date +%s%N) - t0) / 1000000))" 'BEGIN {printf "%.3f", (ms > 0 ? ms : 0) / 1000}')"
  peak=$(awk '/^VmHWM:/ {print $2}' "/proc/$pid/status")
  rss=$(awk '/^VmRSS:/ {print $2}' "/proc/$pid/status")
  cpu0=$(awk '{print $14+$15}' "/proc/$pid/stat")
  pause 3
  cpu1=$(awk '{print $14+$15}' "/proc/$pid/stat")
  kill "$pid"
  wait "$pid" 2>/dev/null || true
  # The display server lets go of what the program had on it while the next one would
  # start: the next start waits for that.
  pause 0.5
  read -r _ map _ frame _ cpu _ _ <"$work/frame"
  echo "$map $frame $cpu $peak $rss $((cpu1 - cpu0))"
}

# Instructions to the first frame, once: the count does not vary from start to start.
# Valgrind cannot read the debug links of the carried libraries, so it is given a copy
# of the disc's runtime without them.
instructions() {
  local name=$1 program=${path[$1]}
  if [ -d "$build/disc/runtime" ] && [ ! -d "$work/cg-disc" ]; then
    mkdir -p "$work/cg-disc"
    cp -a "$build/disc/runtime" "$work/cg-disc/"
    find "$work/cg-disc/runtime" -name '*.so*' -type f -exec \
      objcopy --remove-section=.gnu_debuglink --remove-section=.gnu_debugaltlink {} \;
    cp "$work/bare-window" "$work/cg-disc/bare-window"
    patchelf --set-rpath '$ORIGIN/runtime/lib' "$work/cg-disc/bare-window"
  fi
  case $name in
    # Its instructions are the launcher's once the loader has run.
    carried) return 0 ;;
    # The launcher proper: callgrind would follow the disc's starter alone, which costs a
    # few thousand instructions and a start of the system's C library to ask its version.
    launcher) program=$work/cg-disc/runtime/quarvella-demo ;;
    bare) [ -d "$work/cg-disc" ] && program=$work/cg-disc/bare-window ;;
  esac
  [ -x "$program" ] || program=${path[$name]}
  (cd "$build/disc" && LD_PRELOAD=$probe FIRST_FRAME_EXIT=1 FIRST_FRAME_LOG=$work/frame \
    valgrind --tool=callgrind --callgrind-out-file="$work/cg.$name" "$program" >/dev/null 2>&1) || true
  callgrind_annotate --inclusive=yes --threshold=100 "$work/cg.$name" >"$work/annotated.$name" 2>/dev/null
}
cost() { grep -m1 -- "$2" "$work/annotated.$1" | awk '{gsub(",", "", $1); print $1 + 0}' || true; }

for _ in $(seq "$runs"); do
  for name in "${programs[@]}"; do measure "$name" >>"$work/$name"; done
done
declare -A med
[ -n "${RAW:-}" ] && for name in "${programs[@]}"; do echo "$name:"; cat "$work/$name"; done
median() { sort -n | awk '{a[NR]=$1} END {print a[int((NR+1)/2)]}'; }
# The times also as the fastest start of each: on a virtual machine whose host now and
# then takes a processor for a while, a fifth of the starts run 20 ms slow, and a median
# of ten may fall on either side of that; the fastest is the start least disturbed.
for name in "${programs[@]}"; do
  for column in 1 2 3; do med[$name.best$column]=$(cut -d' ' -f$column "$work/$name" | sort -n | head -1); done
  for column in 1 2 3 4 5 6; do med[$name.$column]=$(cut -d' ' -f$column "$work/$name" | median); done
  instructions "$name"
  med[$name.0]=$(awk -v n="$(cost "$name" "PROGRAM TOTALS")" 'BEGIN {printf "%.1f", n / 1e6}')
done

ratio() { awk -v a="$1" -v b="$2" 'BEGIN {printf "%.2f", a / b}'; }
echo "medians of $runs interleaved starts each (and the fastest); ratio = program / its bare window"
printf '%-30s' ""
for name in "${programs[@]}"; do
  [ -n "${peer[$name]:-}" ] || continue
  case $name in
  launcher) printf '%24s' "disc's launcher" ;;
  carried) printf '%24s' "on carried C library" ;;
  *) printf '%24s' "on system libraries" ;;
  esac
done
echo
row() {  # label, column, unit, divisor
  printf '%-30s' "$1"
  for name in "${programs[@]}"; do
    [ -n "${peer[$name]:-}" ] || continue
    local a=${med[$name.$2]} b=${med[${peer[$name]}.$2]}
    printf '%24s' "$(awk -v a="$a" -v b="$b" -v d="$4" -v u="$3" \
      'BEGIN {printf "%.4g/%.4g %s %.2f x", a / d, b / d, u, a / b}')"
  done
  echo
}
row "instructions to first frame" 0 M 1
row "exec to window mapped" 1 ms 1
row "exec to first frame" 2 ms 1
row "CPU to first frame" 3 ms 1
row "fastest: exec to mapped" best1 ms 1
row "fastest: exec to first frame" best2 ms 1
row "fastest: CPU to first frame" best3 ms 1
row "peak memory, first 9 s" 4 MiB 1024
row "memory at 9 s (splash gone)" 5 MiB 1024
printf '%-30s' "idle CPU, 3 s (ticks)"
for name in "${programs[@]}"; do
  [ -n "${peer[$name]:-}" ] || continue
  printf '%24s' "${med[$name.6]}/${med[${peer[$name]}.6]}"
done
echo

[ "${BREAKDOWN:-1}" = 0 ] && exit 0
# Inclusive instructions of the steps that make up a start, largest difference first.
steps=(
  "everything|PROGRAM TOTALS"
  "dynamic loading, relocation|_dl_start "
  "Qt application set-up|QApplication::QApplication(int&, char\*\*, int) \["
  "carried runtime and fonts|UseCarriedRuntime()"
  "font database set-up|QFontDatabasePrivate::ensureFontDatabase() \["
  "loading fonts|QFontDatabasePrivate::load(QFontPrivate const\*, int) \["
  "shaping text|QTextEngine::shapeText(int) const \["
  "building the windows|FormLoader::Load("
  "reading descriptions|ParseDescription("
  "sizing pictures|TPicture::TPicture(std::"
  "decoding pictures|TPicture::Image() const \["
  "general image reader|QImageReader::read(QImage\*) \["
  "window icon|LoadIcon("
  "showing the main window|QWidget::setVisible(bool) \["
  "painting|QWidgetRepaintManager::sync"
)
echo "instructions to the first frame of the disc's launcher and its bare window, by step"
echo "(inclusive, millions), largest difference first:"
for step in "${steps[@]}"; do
  label=${step%%|*} pattern=${step#*|}
  l=$(cost launcher "$pattern") b=$(cost bare "$pattern")
  echo "${l:-0} ${b:-0} $label"
done | awk '{d = $1 - $2; label = $3; for (i = 4; i <= NF; i++) label = label " " $i
             printf "%10.2f %9.2f %9.2f  %s\n", d / 1e6, $1 / 1e6, $2 / 1e6, label}' |
  sort -rn | awk 'BEGIN {printf "%10s %9s %9s\n", "difference", "launcher", "bare"} NR <= 10'
