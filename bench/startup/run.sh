#!/usr/bin/env bash
# Start-up benchmark: exec to the main window on screen, peak resident memory and CPU
# used while idle, each for the launcher and for a bare Qt window of the same size,
# measured in the same run on the same virtual display. Prints the ratios.
# Usage: bench/startup/run.sh [build-folder]   (needs xvfb, xdotool and GNU time)
set -euo pipefail
build=$(cd "${1:-$(dirname "$0")/../../build}" && pwd)
runs=${RUNS:-10}
if [ -z "${BENCH_INNER:-}" ]; then
  command -v /usr/bin/time >/dev/null || apt-get install -y -qq time >/dev/null
  exec env BENCH_INNER=1 xvfb-run -a -s "-screen 0 1280x1024x24" "$0" "$build"
fi

# One start: milliseconds to a visible window titled $2, peak RSS in KiB, idle CPU ticks.
measure() {
  local program=$1 title=$2 log t0 t1 pid cpu0 cpu1
  log=$(mktemp)
  t0=$(date +%s%N)
  /usr/bin/time -f %M -o "$log" "$program" & pid=$!
  until xdotool search --onlyvisible --name "^$title\$" >/dev/null 2>&1; do sleep 0.005; done
  t1=$(date +%s%N)
  local child; child=$(pgrep -P "$pid" | head -1)
  sleep 1
  cpu0=$(awk '{print $14+$15}' "/proc/$child/stat")
  sleep 5
  cpu1=$(awk '{print $14+$15}' "/proc/$child/stat")
  kill "$child"; wait "$pid" 2>/dev/null || true
  echo "$(( (t1 - t0) / 1000000 )) $(tail -1 "$log") $((cpu1 - cpu0))"
  rm -f "$log"
}

median() { sort -n | awk '{a[NR]=$1} END {print a[int((NR+1)/2)]}'; }

declare -A ms kb idle
for name in launcher bare; do : >"/tmp/bench-$name"; done
for _ in $(seq "$runs"); do
  (cd "$build/disc" && measure ./quarvella-demo "Quarvella Demo Version") >>/tmp/bench-launcher
  measure "$build/bench/startup/bare-window" "Bare Window" >>/tmp/bench-bare
done
for name in launcher bare; do
  ms[$name]=$(cut -d' ' -f1 "/tmp/bench-$name" | median)
  kb[$name]=$(cut -d' ' -f2 "/tmp/bench-$name" | median)
  idle[$name]=$(cut -d' ' -f3 "/tmp/bench-$name" | median)
done
printf 'first window: launcher %s ms, bare %s ms, ratio %s\n' "${ms[launcher]}" "${ms[bare]}" \
  "$(awk -v a="${ms[launcher]}" -v b="${ms[bare]}" 'BEGIN {printf "%.2f", a / b}')"
printf 'peak RSS:     launcher %s KiB, bare %s KiB, ratio %s\n' "${kb[launcher]}" "${kb[bare]}" \
  "$(awk -v a="${kb[launcher]}" -v b="${kb[bare]}" 'BEGIN {printf "%.2f", a / b}')"
printf 'idle CPU over 5 s (clock ticks): launcher %s, bare %s\n' "${idle[launcher]}" "${idle[bare]}"
