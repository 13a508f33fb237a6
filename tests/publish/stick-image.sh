#!/usr/bin/env bash
# Builds the disc's ISO and stick images and reads the stick back with mtools: it must
# hold every file of the disc folder byte for byte, under the names and case of the
# ISO's Joliet tree, and bear the label the build was configured with.
# Usage: stick-image.sh <build folder> <disc folder> <ISO image> <stick image> <label>
set -euo pipefail
build=$1 disc=$2 iso=$3 stick=$4 label=$5
source "$(dirname "$0")/images.sh"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

cmake --build "$build" --target iso stick >/dev/null
same_images "$iso" "$stick" "$label" "$work"
diff -r -x CMakeFiles -x cmake_install.cmake -x CTestTestfile.cmake "$disc" "$work/stick" >&2 ||
  fail "the stick image differs from the disc folder"
echo "stick image $stick: label $label, $(paths_in "$work/stick" | wc -l) entries, the disc folder's and the ISO's byte for byte"
