#!/usr/bin/env bash
# Makes the disc's images from a folder laid out as its root: the ISO image (Rock Ridge
# and Joliet) and the FAT32 image of a USB stick, which hold the same files under the
# same names, and says which files a stick could not hold. The build's iso and stick
# targets and tools/make-disc all make their images here, so every image of the disc is
# made one way. Neither image needs root or a mount.
# Usage: disc-image.sh iso <disc folder> <image>
#        disc-image.sh stick <disc folder> <image> <volume label>
#        disc-image.sh check <disc folder>
set -euo pipefail
export LC_ALL=C.UTF-8
# mkfs.fat lives where a user's search path may not reach.
export PATH=$PATH:/usr/sbin:/sbin

# Build folders made before the disc's own CMake files moved out of it still hold them
# at the disc's root; they stay off both images.
leftovers=(CMakeFiles cmake_install.cmake CTestTestfile.cmake)
leftover() {
  local name
  for name in "${leftovers[@]}"; do [ "$1" = "$name" ] && return 0; done
  return 1
}

# The disc's entries, one "type size path" record each, NUL-ended, paths relative to the
# disc, in the order of their paths; the build's leftovers left out.
entries() {
  local prune=() name
  for name in "${leftovers[@]}"; do prune+=(-path "./$name" -prune -o); done
  (cd "$1" && find . -mindepth 1 "${prune[@]}" -printf '%y %s %P\0' | sort -z -k 3)
}

# Whether the name holds a character of four UTF-8 bytes, one beyond U+FFFF; read as
# bytes, in a shell of its own so that the locale comes back.
beyond_bmp() (
  LC_ALL=C
  [[ $1 == *[$'\xf0'-$'\xf4']* ]]
)

# One line per file or folder of the disc that a FAT32 stick could not hold, or not
# under the same name as the ISO's Joliet tree; nothing and status 0 when all fit.
check() {
  local disc=$1 record type size path name folder key problems=0
  declare -A seen=() slots=()
  # A name with a line break or other control character is shown quoted, on one line.
  say() {
    if [[ $path == *[[:cntrl:]]* ]]; then echo "${path@Q}: $*"; else echo "$path: $*"; fi
    problems=$((problems + 1))
  }
  while IFS= read -r -d '' record; do
    type=${record%% *} record=${record#* }
    size=${record%% *} path=${record#* }
    name=${path##*/}
    folder=.
    [[ $path == */* ]] && folder=${path%/*}
    case $type in
      f | d) ;;
      l) say "a symbolic link: a FAT stick holds no links, put the file itself there" ;;
      *) say "not a file or folder: a FAT stick holds only those" ;;
    esac
    # A FAT32 file's size is a 32-bit number.
    [ "$type" = f ] && [ "$size" -gt 4294967295 ] &&
      say "$size bytes: a FAT32 file holds 4 GiB less one byte at most"
    # Long names are 16-bit Unicode, and so are the ISO's Joliet names.
    if [[ $name == *[![:ascii:]]* ]] && ! printf '%s' "$name" | iconv -f UTF-8 -t UTF-8 >/dev/null 2>&1; then
      say "the name is not UTF-8: a FAT stick's long names are Unicode"
      continue
    fi
    if [[ $name == *[![:ascii:]]* ]] && beyond_bmp "$name"; then
      say "a character beyond U+FFFF, which neither FAT long names as written here nor the ISO's Joliet names hold"
    fi
    [ "${#name}" -gt 103 ] &&
      say "${#name} characters: the ISO's Joliet names hold 103 at most, so the images would name it differently"
    [[ $name =~ [[:cntrl:]\"*:\<\>?\\|] ]] &&
      say "a control character or one of \" * : < > ? \\ |, which FAT names may not hold"
    [[ $name == *[.\ ] ]] && say "ends in a dot or a blank, which FAT drops from names"
    [[ ${name%%.*} =~ ^([Cc][Oo][Nn]|[Pp][Rr][Nn]|[Aa][Uu][Xx]|[Nn][Uu][Ll]|[Cc][Oo][Mm][1-9]|[Ll][Pp][Tt][1-9])$ ]] &&
      say "a device name of DOS and Windows, which FAT systems refuse for files"
    # A short name (8.3 letters, each part in one case) is stored without a long name,
    # in a DOS code page: letters beyond ASCII would read as others wherever the reader
    # assumes another page.
    if [[ $name =~ ^[^.\ ]{1,8}(\.[^.\ ]{1,3})?$ && $name == *[![:ascii:]]* ]] &&
      printf '%s' "$name" | iconv -f UTF-8 -t CP850 >/dev/null 2>&1; then
      say "an 8.3 name with letters beyond ASCII, which FAT keeps in a DOS code page that other systems read as other letters: lengthen it or use ASCII letters"
    fi
    # FAT folders compare names without regard to case.
    key="$folder/${name,,}"
    if [ -n "${seen[$key]:-}" ]; then
      say "differs from \"${seen[$key]}\" only in case, and one FAT folder holds only one of them"
    else
      seen[$key]=$path
    fi
    # A FAT folder holds 65536 entries; a long name takes one more for each 13 characters.
    slots[$folder]=$((${slots[$folder]:-2} + 1 + (${#name} + 12) / 13))
  done < <(entries "$disc")
  for folder in "${!slots[@]}"; do
    if [ "${slots[$folder]}" -gt 65536 ]; then
      path=$folder
      say "its names take ${slots[$folder]} entries, more than the 65536 of a FAT folder"
    fi
  done
  [ "$problems" -eq 0 ]
}

# -r gives every file a world-readable mode and keeps the execute bits of programs.
# The files a start reads (runtime/start-files lists them, "<first block> <blocks>
# <path>") lie first, in the order it reads them, after autorun.sh, the starter that
# reads them ahead and the list itself: a drive then reads them in one pass. Higher
# weights lie first.
iso() {
  local disc=$1 image=$2 excludes=() name sorted=()
  for name in "${leftovers[@]}"; do excludes+=(-x "$disc/$name"); done
  rm -f "$image"
  if [ -f "$disc/runtime/start-files" ]; then
    sorted=(--sort-weight-list "$image.weights")
    { echo autorun.sh; echo quarvella-demo; echo runtime/start-files; sed 's/^[0-9]* [0-9a-z]* //' "$disc/runtime/start-files"; } |
      awk '!seen[$0]++ {print "/" $0}' | awk '{lines[NR] = $0} END {for (i = 1; i <= NR; i++) print NR - i + 1, lines[i]}' \
      >"$image.weights"
  fi
  xorriso -as mkisofs -quiet -r -J -joliet-long -V QUARVELLA_DEMO "${excludes[@]}" "${sorted[@]}" -o "$image" "$disc" ||
    { rm -f "$image.weights"; failed "$image"; }
  rm -f "$image.weights"
}

# An image left half made could be taken for one.
failed() {
  rm -f "$1"
  echo "disc-image.sh: ${2:-$1 could not be made}: no image made" >&2
  return 1
}

# The image is as large as its files need, with a little room to spare: dd writes it
# to the start of a stick of any larger size.
stick() {
  local disc=$1 image=$2 label=$3 problems
  if ! problems=$(check "$disc"); then
    echo "$problems" >&2
    failed "$image" "$disc does not fit a FAT32 stick"
    return
  fi
  # Clusters as large as FAT32 formatters choose for a volume of that size.
  local bytes cluster
  bytes=$(entries "$disc" | tr '\0' '\n' | awk '$1 == "f" { s += $2 } END { printf "%d", s }')
  if [ "$bytes" -le $((256 << 20)) ]; then cluster=512
  elif [ "$bytes" -le $((8 << 30)) ]; then cluster=4096
  elif [ "$bytes" -le $((16 << 30)) ]; then cluster=8192
  elif [ "$bytes" -le $((32 << 30)) ]; then cluster=16384
  else cluster=32768
  fi
  # Every file takes whole clusters, every folder its entries' 32 bytes each (a long
  # name one more per 13 characters) in whole clusters; a FAT32 volume has at least
  # 65525 clusters. Two tables of 4 bytes per cluster and the reserved sectors come
  # on top, and a mebibyte for their alignment; a hundredth more spares room.
  local clusters sectors
  clusters=$(entries "$disc" | tr '\0' '\n' | awk -v c="$cluster" '
    function up(n) { return int((n + c - 1) / c) }
    { path = substr($0, length($1) + length($2) + 3)
      n = split(path, part, "/"); folder = n > 1 ? substr(path, 1, length(path) - length(part[n]) - 1) : "."
      slots[folder] += 1 + int((length(part[n]) + 12) / 13)
      if ($1 == "f") need += up($2); else if ($1 == "d") slots[path] += 2 }
    END { slots["."] += 0; for (f in slots) need += up(slots[f] * 32)
          need += int(need / 100) + 16; printf "%d", need < 65536 ? 65536 : need }')
  sectors=$((32 + 2 * ((clusters + 2) * 4 + 511) / 512 + (clusters + 2) * cluster / 512 + 2048))
  rm -f "$image"
  truncate -s $((sectors * 512)) "$image" &&
    mkfs.fat -F 32 -S 512 -s $((cluster / 512)) -n "$label" "$image" >/dev/null ||
    { failed "$image"; return; }
  # A long name for every name but a plain 8.3 one, whatever a configuration of mtools
  # says; they are made from the names' UTF-8.
  local sources=() name
  while IFS= read -r -d '' name; do
    leftover "$name" || sources+=("$disc/$name")
  done < <(cd "$disc" && find . -mindepth 1 -maxdepth 1 -printf '%P\0')
  MTOOLS_NO_VFAT=0 MTOOLS_SKIP_CHECK=1 mcopy -s -m -i "$image" -- "${sources[@]}" ::/ || failed "$image"
}

case "${1:-} $#" in
  "iso 3") iso "$2" "$3" ;;
  "stick 4") stick "$2" "$3" "$4" ;;
  "check 2") check "$2" ;;
  *)
    sed -n "s/^# Usage: /       /p; s/^#        /       /p" "$0" >&2
    exit 2
    ;;
esac
