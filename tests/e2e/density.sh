#!/usr/bin/env bash
# The main window on screens of 96, 120 and 144 pixels per inch: its layout grows with
# the density (96: as made, 393 x 569), and where a desktop's font DPI (Xft.dpi) already
# has Qt draw everything larger, it is not scaled a second time.
set -euo pipefail
disc=$(cd "$1" && pwd)
here=$(cd "$(dirname "$0")" && pwd)
if [ -z "${E2E_INNER:-}" ]; then
  fail=0
  # dpi, Xft.dpi (none: -), lowest and highest client width, client height of 96
  while read -r dpi xft low high; do
    SCREEN_DPI=$dpi XFT=$xft LOW=$low HIGH=$high E2E_INNER=1 \
      env -u QT_QPA_PLATFORM -u WAYLAND_DISPLAY -u QT_SCALE_FACTOR \
      "$here/../../tools/on-virtual-screen" 1600x1200 "$0" "$@" </dev/null || fail=1
  done <<'CASES'
96 - 393 393
120 - 470 520
144 - 564 640
96 120 489 493
120 120 489 493
CASES
  exit "$fail"
fi
. "$here/session.sh"
[ "$XFT" = - ] || echo "Xft.dpi: $XFT" | xrdb -merge
start_launcher "$disc"
wid=$(wait_for '^Quarvella Demo Version$') || { echo "FAIL ($SCREEN_DPI dpi): no main window"; exit 1; }
read -r _ _ width height < <(client_box "$wid")
if [ "$width" -lt "$LOW" ] || [ "$width" -gt "$HIGH" ]; then
  echo "FAIL ($SCREEN_DPI dpi, Xft.dpi $XFT): the main window is $width x $height, expected a width of $LOW to $HIGH"
  exit 1
fi
echo "ok $SCREEN_DPI dpi, Xft.dpi $XFT: $width x $height"
