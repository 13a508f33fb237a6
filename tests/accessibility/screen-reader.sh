#!/usr/bin/env bash
# The launcher as a screen reader meets it: a session bus and the accessibility bus of
# their own, on a virtual screen of its own; the launcher with Qt's bridge switched on
# (for this run only); its tree read and worked with pyatspi (screen_reader.py). The
# trees it read are kept in $A11Y_DUMPS (default /tmp/quarvella-a11y) for a look by eye.
# Usage: screen-reader.sh <disc folder>
set -euo pipefail
disc=$(cd "$1" && pwd)
here=$(cd "$(dirname "$0")" && pwd)
if [ -z "${A11Y_INNER:-}" ]; then
  exec env -u QT_QPA_PLATFORM -u WAYLAND_DISPLAY -u DBUS_SESSION_BUS_ADDRESS -u AT_SPI_BUS_ADDRESS A11Y_INNER=1 \
    "$here/../../tools/on-virtual-screen" 1024x768 dbus-run-session -- "$0" "$@"
fi

bus_launcher=
for candidate in /usr/libexec/at-spi-bus-launcher /usr/lib/at-spi2-core/at-spi-bus-launcher; do
  [ -x "$candidate" ] && bus_launcher=$candidate && break
done
[ -n "$bus_launcher" ] || { echo "FAIL: no at-spi-bus-launcher (package at-spi2-core)"; exit 1; }

dumps=${A11Y_DUMPS:-/tmp/quarvella-a11y}
mkdir -p "$dumps"
work=$(mktemp -d)
export XDG_RUNTIME_DIR=$work/runtime
mkdir -m 700 "$XDG_RUNTIME_DIR"
bus=
trap '[ -n "$bus" ] && kill "$bus" 2>/dev/null; rm -rf "$work"' EXIT

"$bus_launcher" --launch-immediately 2>/dev/null &
bus=$!
owned() {
  dbus-send --session --print-reply --dest=org.freedesktop.DBus /org/freedesktop/DBus \
    org.freedesktop.DBus.NameHasOwner string:org.a11y.Bus 2>/dev/null | grep -q 'boolean true'
}
for _ in $(seq 200); do owned && break; sleep 0.1; done
owned || { echo "FAIL: the accessibility bus did not start"; exit 1; }

# The reader starts the launcher once it listens, in a folder of its own, as the
# end-to-end tests start it.
cd "$work"
/usr/bin/python3 "$here/screen_reader.py" "$dumps" "$disc/quarvella-demo"
