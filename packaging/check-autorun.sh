#!/usr/bin/env bash
# The disc's autorun files must start the launcher in the disc's root however they are
# started: by the desktop from the root, by an absolute or a relative path from
# elsewhere, or through sh; and autorun.sh also where the medium gives no file an
# execute bit, as a FAT stick or an image read without Rock Ridge does. The tests'
# recorder stands in for the launcher and writes down where and how it was started; the
# disc's root holds a blank, as mount points often do.
# Usage: check-autorun.sh <disc folder> <recorder program>
set -euo pipefail
disc=$1 recorder=$2
fail() { echo "FAIL: $*" >&2; exit 1; }
[ -x "$disc/autorun" ] || fail "$disc/autorun is missing or not executable"
[ -f "$disc/autorun.sh" ] || fail "$disc/autorun.sh is missing"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
root="$work/QUARVELLA DEMO"
mkdir -p "$root" "$work/elsewhere" "$work/records"
cp -p "$disc/autorun" "$disc/autorun.sh" "$root/"
cp "$recorder" "$root/quarvella-demo"
export QUARVELLA_RECORD_DIR="$work/records"
loader=$(readelf --program-headers --wide "$recorder" | sed -n 's/.*Requesting program interpreter: \(.*\)]$/\1/p')
[ -n "$loader" ] || fail "the recorder names no loader"

# Runs the command in the folder and checks the one record the launcher left.
check() {
  local how=$1 dir=$2 exe=$3
  shift 3
  rm -f "$work/records"/*
  (cd "$dir" && "$@") || fail "$how: the autorun file failed"
  local record
  record=$(ls "$work/records"/*.rec 2>/dev/null) || fail "$how: launcher not started"
  [ "$(sed -n 's/^cwd=//p' "$record")" = "$root" ] ||
    fail "$how: launcher started in [$(sed -n 's/^cwd=//p' "$record")], expected [$root]"
  [ "$(sed -n 's/^arg=//p' "$record")" = ./quarvella-demo ] ||
    fail "$how: launcher got the arguments [$(sed -n 's/^arg=//p' "$record" | tr '\n' ' ')]"
  [ "$(sed -n 's/^exe=//p' "$record")" = "$exe" ] ||
    fail "$how: [$(sed -n 's/^exe=//p' "$record")] ran, expected [$exe]"
}

chmod 755 "$root/quarvella-demo"
for file in autorun autorun.sh; do
  check "$file from the root" "$root" "$root/quarvella-demo" "./$file"
  check "$file by absolute path" "$work/elsewhere" "$root/quarvella-demo" "$root/$file"
  check "$file by relative path" "$work/elsewhere" "$root/quarvella-demo" "../QUARVELLA DEMO/$file"
  check "$file through sh" "$work/elsewhere" "$root/quarvella-demo" sh "$root/$file"
done

# No execute bit anywhere: the launcher runs through the loader it names, which is then
# the program the process runs.
chmod a-x "$root"/*
check "autorun.sh without execute bits, as desktops run it" "$root" "$(readlink -f "$loader")" /bin/sh autorun.sh
check "autorun.sh without execute bits, from elsewhere" "$work/elsewhere" "$(readlink -f "$loader")" \
  /bin/sh "../QUARVELLA DEMO/autorun.sh"

# The read-ahead of what a start reads: every listed file is read (a pipe stands for one,
# whose writer finishes only once it is read), and a listed file that is missing or
# unreadable does not keep the launcher from starting.
mkdir "$root/runtime"
mkfifo "$root/runtime/listed"
printf '%s\n' "0 whole runtime/missing" "0 1 quarvella-demo" "0 whole runtime/listed" "0 2 runtime/gone" \
  >"$root/runtime/start-files"
echo read >"$root/runtime/listed" &
writer=$!
check "autorun.sh reading ahead" "$work/elsewhere" "$(readlink -f "$loader")" /bin/sh "$root/autorun.sh"
for _ in $(seq 50); do kill -0 "$writer" 2>/dev/null || break; sleep 0.1; done
if kill -0 "$writer" 2>/dev/null; then
  kill "$writer"
  fail "autorun.sh did not read ahead the files runtime/start-files lists"
fi
echo "autorun and autorun.sh start the launcher in the disc's root in every case, with or without execute bits, and read ahead what the start reads"
