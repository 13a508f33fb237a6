#!/usr/bin/env bash
# The launcher loads its libraries from the disc's runtime and the system, never from the
# folder it is started in: started from a folder that holds a library of the name of
# each one it needs, it takes none of them. The loader lists what it would load, so
# nothing needs a screen.
# Usage: current-folder-libraries.sh <disc folder>
set -euo pipefail
launcher=$(cd "$1" && pwd)/quarvella-demo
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
from_here=$("$loader" --list "$launcher" | awk '$2 != "=>" && $1 !~ /^\/|^linux-vdso/ {print $1} $3 ~ /^[^\/(]/ {print $3}')
[ -z "$from_here" ] || fail "libraries loaded from the current folder: $from_here"
echo "no library is taken from the folder the launcher starts in"
