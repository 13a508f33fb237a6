#!/usr/bin/env bash
# The publisher's command, tools/make-disc: on a sample folder laid out like the disc's
# root it must make an ISO image and a stick image that hold the same files, the sample's
# and the build's launcher files byte for byte; on each folder of the table below it must
# refuse with the one line that names the problem, and make nothing.
# Usage: make-disc.sh <build folder> <label>
set -euo pipefail
build=$1 label=$2
here=$(cd "$(dirname "$0")" && pwd)
make_disc=$here/../../tools/make-disc
source "$here/images.sh"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# The sample: the build's packages and shortcut, one category folder in capitals, a
# package in a folder of its own, names with blanks and letters beyond ASCII, and a file
# of the publisher's own at the root.
sample=$work/sample
mkdir "$sample"
(cd "$build/disc" && cp -a quarvellademo.qvx quarvella.url cardandpuzzlegames racinggames sportsgames \
  strategygames "Free Games" "$sample/" && cp -a fightinggames "$sample/FIGHTINGGAMES")
mkdir "$sample/racinggames/Rally Pack"
cp "$build/disc/racinggames/turbolanes.qvx" "$sample/racinggames/Rally Pack/Dune Runner.QVX"
cp "$build/disc/Free Games/minigolf.qvx" "$sample/Free Games/Café Olé Crazy Golf.qvx"
echo "Published for the spring fair" >"$sample/.publisher-notes"

"$make_disc" --build "$build" "$sample" "$work/out" >/dev/null
same_images "$work/out/quarvella-demo.iso" "$work/out/quarvella-demo.img" "$label" "$work/read"
shopt -s dotglob
for entry in "$sample"/*; do
  diff -r "$entry" "$work/read/stick/${entry##*/}" >&2 || fail "${entry##*/} is not on the stick as in the sample"
done
# The rest of the stick is the build's disc less what the sample brings in its stead, in
# whatever case: its packages, shortcut and category folders.
declare -A brought=()
for entry in "$sample"/*; do name=${entry##*/} && brought[${name,,}]=1; done
for entry in "$build/disc"/*; do
  name=${entry##*/}
  [ -n "${brought[${name,,}]:-}" ] && continue
  diff -r "$entry" "$work/read/stick/$name" >&2 || fail "the build's $name is not on the stick as built"
  brought[$name]=1
done
[ "$(find "$work/read/stick" -mindepth 1 -maxdepth 1 | wc -l)" -eq ${#brought[@]} ] ||
  fail "the stick's root holds more than the sample and the launcher's files: $(ls -A "$work/read/stick")"
[ -x "$work/read/iso/racinggames/Rally Pack/Dune Runner.QVX" ] || fail "a package on the ISO is no program"
[ -z "$(find "$work/out" -mindepth 1 -not -name quarvella-demo.iso -not -name quarvella-demo.img)" ] ||
  fail "left behind in the output: $(ls -A "$work/out")"
echo "sample: $(paths_in "$work/read/stick" | wc -l) entries, the same on both images"

# Each case: the line that must be the only problem, then what is done to a copy of the
# sample to make it.
long_name=$(printf 'x%.0s' {1..100}).txt
deep=$(printf 'Bonus Level %02d/' {1..12})
deep_package="Free Games/${deep}Moon.qvx"
cases=(
  "quarvellademo.qvx: missing: the featured game's package|rm quarvellademo.qvx"
  "QuarvellaDemo.qvx: not a file|rm quarvellademo.qvx; mkdir QuarvellaDemo.qvx"
  "quarvella.url: missing: the shortcut that File > Arcade Games starts|rm quarvella.url"
  "sportsgames/: missing: the folder that File > Sports Games opens|rm -r sportsgames"
  "strategygames: not a folder|rm -r strategygames; touch strategygames"
  "FIGHTINGGAMES/setup.exe: the Fighting Games dialog lists only .qvx files|touch FIGHTINGGAMES/setup.exe"
  "Free Games/installer.exe: the More Games dialog lists only .qvx and .url files|touch 'Free Games/installer.exe'"
  "$deep_package: ${#deep_package} bytes: with up to 64 for where the medium is mounted|mkdir -p 'Free Games/$deep'; touch '$deep_package'"
  "autorun.sh: the disc's own, added from the build|touch autorun.sh"
  "Runtime: the disc's own, added from the build|mkdir Runtime"
  "racinggames/huge.qvx: 4294967296 bytes: a FAT32 file holds 4 GiB less one byte at most|truncate -s 4G racinggames/huge.qvx"
  "sportsgames/Match: Day.qvx: a control character or one of|touch 'sportsgames/Match: Day.qvx'"
  "racinggames/turbolanes.qvx: differs from \"racinggames/TURBOLANES.QVX\" only in case|touch racinggames/TURBOLANES.QVX"
  "Read me.: ends in a dot or a blank|touch 'Read me.'"
  "$long_name: 104 characters: the ISO's Joliet names hold 103 at most|touch $long_name"
  "Dice 🎲.txt: a character beyond U+FFFF|touch 'Dice 🎲.txt'"
  "café.txt: an 8.3 name with letters beyond ASCII|touch café.txt"
  $'caf\xe9 menu.txt: the name is not UTF-8|touch $\'caf\\xe9 menu.txt\''
  "notes.qvx: a symbolic link|ln -s quarvellademo.qvx notes.qvx"
  "CON.txt: a device name of DOS and Windows|touch CON.txt"
  "Free Games: its names take 65537 entries, more than the 65536 of a FAT folder|(cd 'Free Games' && seq -f 'shortcut number %06g of the many.url' 16381 | xargs -d '\\n' touch)"
)
n=0
for case in "${cases[@]}"; do
  expected=${case%%|*}
  folder=$work/case$((n += 1))
  cp -al "$sample" "$folder"
  (cd "$folder" && eval "${case#*|}")
  status=0
  "$make_disc" --build "$build" "$folder" "$work/case-out" 2>"$work/said" >/dev/null || status=$?
  [ "$status" -eq 1 ] || fail "case $n [$expected]: exit code $status, expected 1"
  said=$(grep -av '^make-disc: ' "$work/said") || true
  [ "$(wc -l <<<"$said")" -eq 1 ] && [[ $said == "$expected"* ]] ||
    fail "case $n: expected the one line [$expected...], got:"$'\n'"$(cat "$work/said")"
  grep -aqx "make-disc: 1 problem(s) in $folder: no image made" "$work/said" || fail "case $n: no closing line: $(cat "$work/said")"
  [ -z "$(ls -A "$work/case-out")" ] || fail "case $n: something was made: $(ls -A "$work/case-out")"
  rm -rf "$folder"
done
echo "$n folders refused, each with its one line"
