#!/usr/bin/env bash
# Paths are kept whole: the disc's autorun.sh and autorun, and the installed launcher,
# start the launcher of their own folder also when its name ends in a newline, and never
# the one of the neighbouring folder named without it. The tests' recorder stands in for
# the right launcher; the neighbour's leaves a mark when it runs.
# Usage: newline-paths.sh <disc folder> <recorder program> <installed-launcher template>
set -euo pipefail
disc=$1 recorder=$2 template=$3
fail() { echo "FAIL: $*" >&2; exit 1; }
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
export QUARVELLA_RECORD_DIR="$work/records"
nl=$'\n'
mkdir -p "$work/records" "$work/elsewhere"

# A disc folder: the disc's autorun files and, as its launcher, the recorder; in the
# neighbour, its launcher and autorun.sh both leave the mark.
lay_out() {
  mkdir -p "$1"
  cp -p "$disc/autorun" "$disc/autorun.sh" "$1/"
  if [ "$2" = right ]; then
    cp "$recorder" "$1/quarvella-demo"
  else
    printf '#!/bin/sh\ntouch "%s/wrong-launcher"\n' "$work" | tee "$1/quarvella-demo" >"$1/autorun.sh"
  fi
  chmod 755 "$1/quarvella-demo"
}

check() {
  local how=$1
  shift
  rm -f "$work/records"/* "$work/wrong-launcher"
  (cd "$work/elsewhere" && "$@") >/dev/null 2>&1 || true
  [ ! -e "$work/wrong-launcher" ] || fail "$how: the neighbouring folder's launcher started"
  ls "$work/records"/*.rec >/dev/null 2>&1 || fail "$how: the launcher was not started"
}

root="$work/QUARVELLA DEMO$nl"
lay_out "$root" right
lay_out "$work/QUARVELLA DEMO" wrong
check "autorun.sh through sh" /bin/sh "$root/autorun.sh"
check "autorun" "$root/autorun"

# The installed copy: bin/quarvella-demo finds the disc relative to its own folder, here
# a bin folder whose name ends in a newline; its neighbour without the newline leads to
# another disc.
prefix="$work/prefix"
sed 's|@BIN_TO_DISC@|../share/quarvella-demo|' "$template" >"$work/installed"
mkdir -p "$prefix/bin$nl" "$work/other/bin"
install -m 755 "$work/installed" "$prefix/bin$nl/quarvella-demo"
lay_out "$prefix/share/quarvella-demo" right
lay_out "$work/other/share/quarvella-demo" wrong
ln -s "$work/other/bin" "$prefix/bin"
check "the installed launcher" "$prefix/bin$nl/quarvella-demo"
check "the installed launcher through a link" sh -c 'ln -sf "$1" link && exec ./link' sh "$prefix/bin$nl/quarvella-demo"
echo "autorun.sh, autorun and the installed launcher keep a folder name that ends in a newline"
