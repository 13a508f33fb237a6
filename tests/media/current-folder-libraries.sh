#!/usr/bin/env bash
# The launcher loads its libraries from the disc's runtime and the system, never from the
# folder it is started in: started from a folder that holds a library of the name of
# each one it needs, it takes none of them, on the system's loader or on the carried one
# as the disc's starter runs it. The loader lists what it would load, so nothing needs a
# screen.
# Usage: current-folder-libraries.sh <disc folder>
set -euo pipefail
disc=$(cd "$1" && pwd)
launcher=$disc/runtime/quarvella-demo
fail() { echo "FAIL: $*" >&2; exit 1; }
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
loader=$(readelf --program-headers --wide "$launcher" | sed -n 's/.*Requesting program interpreter: \(.*\)]$/\1/p')
[ -x "$loader" ] || fail "no loader named by $launcher"

# A real library of every name the launcher loads, in the folder it starts in.
listed=$("$loader" --list "$launcher") || fail "the loader cannot list $launcher"
while read -r name path; do
  cp "$path" "$work/$name"
done < <(awk '$2 == "=>" && $3 ~ /^\// {print $1, $3}' <<<"$listed")
[ "$(ls "$work" | wc -l)" -gt 5 ] || fail "too few libraries listed:$(printf '\n%s' "$listed")"

cd "$work"
for route in system carried; do
  if [ "$route" = carried ]; then
    loader=("$disc/runtime/libc/ld-linux-x86-64.so.2" --inhibit-cache --library-path "$disc/runtime/libc")
  fi
  from_here=$("${loader[@]}" --list "$launcher" | awk '$2 != "=>" && $1 !~ /^\/|^linux-vdso/ {print $1} $3 ~ /^[^\/(]/ {print $3}')
  [ -z "$from_here" ] || fail "libraries loaded from the current folder on the $route loader: $from_here"
  # The carried route takes the C library and its neighbours from the disc alone.
  if [ "$route" = carried ]; then
    outside=$("${loader[@]}" --list "$launcher" | awk '$3 ~ /^\// && index($3, "'"$disc"'/runtime/") != 1 {print $3}')
    [ -z "$outside" ] || fail "the carried route loads libraries of the system: $outside"
  fi
done
echo "no library is taken from the folder the launcher starts in, on either loader"
