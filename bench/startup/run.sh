#!/usr/bin/env bash
# Start-up benchmark: the launcher against a bare Qt window of the same size (the floor),
# interleaved in the same run on the same virtual display. For each start: exec to the
# main window visible (as xdotool sees it), exec to its first frame and the CPU used
# until then (noted inside the process by the preloaded first-frame probe), peak
# resident memory over the whole run (GNU time) and CPU used while idle. Prints the
# medians and their ratios, then the breakdown: where the launcher's instructions to its
# first frame go that the floor's do not, counted by callgrind, which a busy machine
# cannot skew.
# Usage: bench/startup/run.sh [build-folder]   RUNS=n (default 10), BREAKDOWN=0 to skip it
set -euo pipefail
build=$(cd "${1:-$(dirname "$0")/../../build}" && pwd)
runs=${RUNS:-10}
if [ -z "${BENCH_INNER:-}" ]; then
  need=()
  [ -x /usr/bin/time ] || need+=(time)
  command -v callgrind_annotate >/dev/null || need+=(valgrind)
  [ ${#need[@]} -eq 0 ] || apt-get install -y -qq "${need[@]}" >/dev/null
  exec env BENCH_INNER=1 "$(dirname "$0")/../../tools/on-virtual-screen" 1280x1024 "$0" "$build"
fi

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
probe=$build/bench/startup/libfirst-frame.so
programs=(launcher bare)
declare -A path=([launcher]=$build/disc/quarvella-demo [bare]=$build/bench/startup/bare-window)
declare -A title=([launcher]="Quarvella Demo Version" [bare]="Bare Window")
# The disc's launcher runs on the runtime the disc carries; beside it, the same program on
# the system's libraries, as an installed copy runs.
if readelf --dynamic "${path[launcher]}" | grep -q RUNPATH; then
  cp "${path[launcher]}" "$work/system-launcher"
  patchelf --remove-rpath "$work/system-launcher"
  programs+=(system)
  path[system]=$work/system-launcher
  title[system]=${title[launcher]}
fi

# One start of $1: ms to visible, peak RSS in KiB, idle CPU ticks, ms to first frame,
# CPU ms to first frame.
measure() {
  local name=$1 pid child t0 t1 cpu0 cpu1 frame
  t0=$(date +%s%N)
  (cd "$build/disc" && FIRST_FRAME_LOG=$work/frame FIRST_FRAME_T0=$EPOCHREALTIME LD_PRELOAD=$probe \
    exec /usr/bin/time -f %M -o "$work/time" "${path[$name]}") &
  pid=$!
  until xdotool search --onlyvisible --name "^${title[$name]}\$" >/dev/null 2>&1; do
    kill -0 "$pid" 2>/dev/null || { echo "$name ended before its window showed" >&2; exit 1; }
    sleep 0.005
  done
  t1=$(date +%s%N)
  child=$(pgrep -P "$pid" | head -1)
  sleep 1
  cpu0=$(awk '{print $14+$15}' "/proc/$child/stat")
  sleep 5
  cpu1=$(awk '{print $14+$15}' "/proc/$child/stat")
  kill "$child"
  wait "$pid" 2>/dev/null || true
  read -r _ _ _ frame _ cpu _ _ <"$work/frame"
  echo "$(((t1 - t0) / 1000000)) $(tail -1 "$work/time") $((cpu1 - cpu0)) $frame $cpu"
}

median() { sort -n | awk '{a[NR]=$1} END {print a[int((NR+1)/2)]}'; }
ratio() { awk -v a="$1" -v b="$2" 'BEGIN {printf "%.2f", a / b}'; }

for _ in $(seq "$runs"); do
  for name in "${programs[@]}"; do measure "$name" >>"$work/$name"; done
done
declare -A med
for name in "${programs[@]}"; do
  for column in 1 2 3 4 5; do med[$name.$column]=$(cut -d' ' -f$column "$work/$name" | median); done
done
line() {  # label, column, unit
  printf '%-28s launcher %8s %s, bare %8s %s, ratio %s' "$1" "${med[launcher.$2]}" "$3" "${med[bare.$2]}" "$3" \
    "$(ratio "${med[launcher.$2]}" "${med[bare.$2]}")"
  [ -z "${path[system]:-}" ] ||
    printf '; on system libraries %8s %s, ratio %s' "${med[system.$2]}" "$3" "$(ratio "${med[system.$2]}" "${med[bare.$2]}")"
  echo
}
echo "medians of $runs starts each:"
line "exec to window visible:" 1 ms
line "exec to first frame:" 4 ms
line "CPU to first frame:" 5 ms
line "peak resident memory:" 2 KiB
printf '%-28s launcher %8s, bare %8s\n' "idle CPU over 5 s (ticks):" "${med[launcher.3]}" "${med[bare.3]}"

[ "${BREAKDOWN:-1}" = 0 ] && exit 0
# Each program once under callgrind, ended at its first frame; inclusive instructions of
# the steps that make up a start, largest difference first.
for name in "${programs[@]}"; do
  (cd "$build/disc" && LD_PRELOAD=$probe FIRST_FRAME_EXIT=1 FIRST_FRAME_LOG=$work/frame \
    valgrind --tool=callgrind --callgrind-out-file="$work/cg.$name" "${path[$name]}" >/dev/null 2>&1) || true
  callgrind_annotate --inclusive=yes --threshold=100 "$work/cg.$name" >"$work/annotated.$name" 2>/dev/null
done
steps=(
  "everything|PROGRAM TOTALS"
  "dynamic loading, relocation|_dl_start "
  "Qt application set-up|QApplication::QApplication(int&, char\*\*, int) \["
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
cost() { grep -m1 -- "$2" "$work/annotated.$1" | awk '{gsub(",", "", $1); print $1 + 0}' || true; }
echo "instructions to the first frame, by step (inclusive, millions), largest difference first:"
for step in "${steps[@]}"; do
  label=${step%%|*} pattern=${step#*|}
  l=$(cost launcher "$pattern") b=$(cost bare "$pattern")
  echo "${l:-0} ${b:-0} $label"
done | awk '{d = $1 - $2; label = $3; for (i = 4; i <= NF; i++) label = label " " $i
             printf "%10.2f %9.2f %9.2f  %s\n", d / 1e6, $1 / 1e6, $2 / 1e6, label}' |
  sort -rn | awk 'BEGIN {printf "%10s %9s %9s\n", "difference", "launcher", "bare"} NR <= 8'
