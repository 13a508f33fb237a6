# shellcheck shell=bash
# Reading the disc's images back, for the tests that make them: sourced.
export LC_ALL=C.UTF-8 MTOOLS_SKIP_CHECK=1 PATH=$PATH:/usr/sbin:/sbin

fail() { echo "FAIL: $*" >&2; exit 1; }

# The stick image's files, as mtools reads them, copied into a folder.
stick_tree() {
  mkdir -p "$2"
  mcopy -s -n -m -i "$1" '::/*' "$2/"
}

# The ISO image's files, as Rock Ridge names them, copied into a folder.
iso_tree() {
  xorriso -osirrox on -indev "$1" -extract / "$2" 2>/dev/null
  chmod -R u+w "$2"
}

# Every path in a folder, sorted, one a line.
paths_in() { (cd "$1" && find . -mindepth 1 | sed 's|^\.||' | LC_ALL=C sort); }

# The paths of the ISO's Joliet tree, as a reader without Rock Ridge sees them.
joliet_paths() {
  xorriso -read_fs norock -indev "$1" -find / 2>/dev/null |
    sed -n "s/^'\(.*\)'\$/\1/p" | grep -v '^/$' | LC_ALL=C sort
}

# That the stick image is a sound FAT file system that holds exactly the ISO's files,
# byte for byte, under the names and case of its Joliet tree, and bears the label; the
# trees are left in <work>/stick and <work>/iso.
same_images() {
  local iso=$1 stick=$2 label=$3 work=$4 found
  mkdir -p "$work"
  fsck.fat -n "$stick" >"$work/fsck.log" 2>&1 || fail "fsck.fat finds faults in the stick image: $(cat "$work/fsck.log")"
  found=$(mlabel -s -i "$stick" :: | sed 's/^ *Volume label is //; s/ *$//')
  [ "$found" = "$label" ] || fail "stick label [$found], expected [$label]"
  stick_tree "$stick" "$work/stick"
  iso_tree "$iso" "$work/iso"
  diff -r "$work/iso" "$work/stick" >&2 || fail "the stick image and the ISO image hold different files"
  [ "$(paths_in "$work/stick")" = "$(joliet_paths "$iso")" ] ||
    fail "the stick's names differ from the ISO's Joliet names:"$'\n'"$(diff <(joliet_paths "$iso") <(paths_in "$work/stick"))"
}
