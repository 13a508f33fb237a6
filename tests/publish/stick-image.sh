#!/usr/bin/env bash
# Builds the disc's stick image and reads it back with mtools: it must hold every file
# of the disc folder byte for byte, as the disc's ISO image does, under the names and
# case of the ISO's Joliet tree, and bear the label the build was configured with. The
# ISO image is made here, as the iso target makes it, so that this test and the ISO's
# own never write the same file at once.
# Usage: stick-image.sh <build folder> <disc folder> <stick image> <label>
set -euo pipefail
build=$1 disc=$2 stick=$3 label=$4
source "$(dirname "$0")/images.sh"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

cmake --build "$build" --target stick >/dev/null
"$(dirname "$0")/../../packaging/disc-image.sh" iso "$disc" "$work/disc.iso" 2>/dev/null
same_images "$work/disc.iso" "$stick" "$label" "$work"
diff -r -x CMakeFiles -x cmake_install.cmake -x CTestTestfile.cmake "$disc" "$work/stick" >&2 ||
  fail "the stick image differs from the disc folder"
echo "stick image $stick: label $label, $(paths_in "$work/stick" | wc -l) entries, the disc folder's and the ISO's byte for byte"
