#!/usr/bin/env bash
# Makes every picture and icon afresh into a folder of its own and compares it with the
# committed folder: each file the same to the byte, and none in one alone. A change of the
# generator that is not followed by its output (or the other way round) fails here.
# Usage: regenerate.sh <make-assets program> <assets folder>
set -euo pipefail
make_assets=$1
assets=$2
fresh=$(mktemp -d)
trap 'rm -rf "$fresh"' EXIT
"$make_assets" "$fresh"
# The folder's own note is written by hand.
if ! diff -r --exclude=README.md "$assets" "$fresh" >&2; then
  echo "FAIL: assets/ is not what tools/make-assets makes now; remake it as assets/README.md says" >&2
  exit 1
fi
echo "assets: $(ls "$fresh" | wc -l) files, each as the generator makes it"
