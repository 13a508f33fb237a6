#!/usr/bin/env bash
# Builds the disc image and reads it back: the volume id, the layout the launcher
# expects, the Rock Ridge modes (programs and packages executable, the rest not), the
# Joliet names, that the image holds exactly the disc folder's files, without the
# build system's own, and that it lays the files a start reads first, in that order.
# Usage: check-iso.sh <build folder> <disc folder> <image>
set -euo pipefail
build=$1 disc=$2 iso=$3
fail() { echo "FAIL: $*" >&2; exit 1; }

cmake --build "$build" --target iso >/dev/null
[ -s "$iso" ] || fail "no image at $iso"

volid=$(xorriso -indev "$iso" -pvd_info 2>/dev/null | sed -n 's/^Volume Id *: *//p')
[ "$volid" = QUARVELLA_DEMO ] || fail "volume id [$volid]"

# "mode path" per line, as Rock Ridge records them; lsdl quotes each path.
listing=$(xorriso -indev "$iso" -find / -exec lsdl 2>/dev/null |
  sed -n "s/^\([-dlrwx]\{10\}\) .* '\(.*\)'\$/\1 \2/p")
mode_of() { awk -v p="$1" 'substr($0, 12) == p { print substr($0, 1, 10) }' <<<"$listing"; }
expect() {
  local path=$1 want=$2 mode
  mode=$(mode_of "$path")
  [ -n "$mode" ] || fail "$path is not on the image"
  [[ $mode =~ $want ]] || fail "$path has mode $mode, expected $want"
}
executable='^-r-xr-xr-x$' readable='^-r--r--r--$' folder='^dr-xr-xr-x$'
expect /quarvella-demo "$executable"
expect /autorun "$executable"
expect /autorun.sh "$executable"
expect /quarvellademo.qvx "$executable"
expect /quarvella.url "$readable"
for category in cardandpuzzlegames fightinggames racinggames sportsgames strategygames "Free Games"; do
  expect "/$category" "$folder"
  grep -qi "^-.* /$category/[^/]*\.qvx\$" <<<"$listing" || fail "no package in /$category"
done
# Packages are programs whatever the case of their extension; shortcuts are data.
while read -r mode path; do
  case "${path,,}" in
    *.qvx) [[ $mode =~ $executable ]] || fail "package $path has mode $mode" ;;
    *.url) [[ $mode =~ $readable ]] || fail "shortcut $path has mode $mode" ;;
  esac
done <<<"$listing"

rr_paths=$(cut -c12- <<<"$listing" | grep -v '^/$' | LC_ALL=C sort)
disc_paths=$(cd "$disc" && find . -mindepth 1 \
  -not \( -path ./CMakeFiles -prune \) -not -name cmake_install.cmake -not -name CTestTestfile.cmake |
  sed 's|^\.||' | LC_ALL=C sort)
[ "$rr_paths" = "$disc_paths" ] ||
  fail "the image differs from the disc folder:"$'\n'"$(diff <(echo "$disc_paths") <(echo "$rr_paths"))"
grep -q CMakeFiles <<<"$rr_paths" && fail "build system files on the image"

# A reader without Rock Ridge sees the Joliet tree: the same names, blanks and case.
joliet_paths=$(xorriso -read_fs norock -indev "$iso" -find / 2>/dev/null |
  sed -n "s/^'\(.*\)'\$/\1/p" | grep -v '^/$' | LC_ALL=C sort)
[ "$joliet_paths" = "$rr_paths" ] ||
  fail "Joliet names differ:"$'\n'"$(diff <(echo "$rr_paths") <(echo "$joliet_paths"))"
# What a start reads lies first, in the order it reads it, each file right after the
# one before, so that reading it ahead is one pass without a seek between files.
start_files=$(awk '!seen[$3]++ {print "/" $3}' "$disc/runtime/start-files")
[ "$(wc -l <<<"$start_files")" -gt 40 ] || fail "runtime/start-files lists only $(wc -l <<<"$start_files") files"
placed=$(xorriso -indev "$iso" -find / -type f -exec report_lba -- 2>/dev/null |
  awk -F' , ' '/^File data lba:/ {path = $5; sub(/^'\''/, "", path); sub(/'\''$/, "", path); print $2, $3, path}' | sort -n)
expected_order=$(printf '%s\n' /autorun.sh /quarvella-demo /runtime/start-files "$start_files")
laid_order=$(awk '{print $3}' <<<"$placed" | head -n "$(wc -l <<<"$expected_order")")
[ "$laid_order" = "$expected_order" ] ||
  fail "the start's files are not laid first in the order read:"$'\n'"$(diff <(echo "$expected_order") <(echo "$laid_order") | head)"
awk -v n="$(wc -l <<<"$expected_order")" 'NR > 1 && NR <= n && $1 != end {print "gap before " $3; bad = 1}
  {end = $1 + $2} END {exit bad}' <<<"$placed" || fail "the start's files are not laid one after another"
echo "image $iso: volume $volid, $(wc -l <<<"$rr_paths") entries as on the disc, modes and Joliet names right"
