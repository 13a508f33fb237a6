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

# The disc's starter, started by itself as a file manager starts it, reads ahead what
# runtime/start-files lists, each piece in the list's order, before it starts the
# launcher proper; a listed file that is missing, short or no file, a line that is no
# piece, and one cut off at the end are passed over, and the launcher starts all the same.
starter_root="$work/STARTER DISC"
mkdir -p "$starter_root/runtime"
cp "$disc/quarvella-demo" "$starter_root/"
cp "$recorder" "$starter_root/runtime/quarvella-demo"
head -c 20480 /dev/zero >"$starter_root/runtime/piece"
head -c 10000 /dev/zero >"$starter_root/runtime/whole"
head -c 16484 /dev/zero >"$starter_root/runtime/short"
head -c 4096 /dev/zero >"$starter_root/runtime/cut"
printf '%s\n' "0 whole runtime/missing" "1 2 runtime/piece" "0 whole runtime/whole" "3 9 runtime/short" \
  "0 whole runtime" "no piece" "0 1 quarvella-demo" >"$starter_root/runtime/start-files"
printf '0 whole runtime/cut' >>"$starter_root/runtime/start-files"
rm -f "$work/records"/*
(cd "$work/elsewhere" && strace -f -qq -y -s 0 -e trace=pread64,execve -o "$work/trace" "$starter_root/quarvella-demo") ||
  fail "the starter with a read-ahead list failed"
ls "$work/records"/*.rec >/dev/null 2>&1 || fail "the starter with a read-ahead list did not start the launcher"
# What was read, "<file> <offset> <bytes>", until the launcher proper was started.
read_ahead=$(sed -n -e '/execve("[^"]*\/runtime\/quarvella-demo"/q' \
  -e 's/^.*pread64([0-9]*<\(.*\)>, .*, [0-9]*, \([0-9]*\)) = \([1-9][0-9]*\)$/\1 \2 \3/p' "$work/trace")
expected=$(printf '%s\n' "$starter_root/runtime/piece 4096 8192" "$starter_root/runtime/whole 0 10000" \
  "$starter_root/runtime/short 12288 4196" "$starter_root/quarvella-demo 0 4096")
[ "$read_ahead" = "$expected" ] ||
  fail "the starter did not read ahead what runtime/start-files lists, in order, before the launcher:"$'\n'"$(diff <(echo "$expected") <(echo "$read_ahead"))"
grep -q 'execve("[^"]*/runtime/quarvella-demo"' "$work/trace" || fail "the starter's trace shows no start of the launcher"
# A start a moment ago left the first piece the list names in memory, and the rest with
# it: the starter then reads nothing ahead, and the launcher starts as before.
printf '%s\n' "0 5 runtime/piece" "0 whole runtime/whole" >"$starter_root/runtime/start-files"
cat "$starter_root/runtime/piece" >/dev/null
rm -f "$work/records"/*
(cd "$work/elsewhere" && strace -f -qq -y -s 0 -e trace=pread64,execve -o "$work/trace" "$starter_root/quarvella-demo") ||
  fail "the starter with a list whose first piece is in memory failed"
ls "$work/records"/*.rec >/dev/null 2>&1 || fail "the starter with a list in memory did not start the launcher"
read_ahead=$(sed -n -e '/execve("[^"]*\/runtime\/quarvella-demo"/q' -e '/pread64(/p' "$work/trace")
[ -z "$read_ahead" ] || fail "the starter read ahead what a start a moment ago left in memory: $read_ahead"
echo "autorun and autorun.sh start the launcher in the disc's root in every case, with or without execute bits; the starter reads ahead what the start reads"
