#!/usr/bin/env bash
# Makes (once) a minimal Debian root of the given release, the way a new user's bare
# system looks: variant minbase, so no Qt, no X or Wayland libraries and no fonts. Roots
# are cached outside the clone and reused by every later run. Prints the root's path.
# With "locales" after the suite, the root also has the locales package with de_DE.UTF-8
# made, and the systemd name service, as a fuller desktop install has.
# Exit code 77 with a line on standard error when the root cannot be made: not run as
# root, no network, or the release has left the mirror.
set -euo pipefail
suite=${1:?usage: make-root.sh SUITE [locales]}
variant=${2:-}
extra=()
if [ "$variant" = locales ]; then
  extra=(--include=locales,libnss-systemd
    --customize-hook='echo "de_DE.UTF-8 UTF-8" >>"$1/etc/locale.gen" && chroot "$1" locale-gen')
fi
if [ "$(id -u)" != 0 ]; then
  echo "SKIP: a minimal $suite root needs root rights to make and to enter" >&2
  exit 77
fi
cache=${QUARVELLA_ROOTS:-/var/cache/quarvella-roots}
name=$suite${variant:+-$variant}
root=$cache/$name
mkdir -p "$cache"
# Two test runs at once make the root only once.
exec 9>"$cache/.$name.lock"
flock 9
if [ ! -e "$root/.complete" ]; then
  rm -rf "$root" "$root.new"
  mirror=http://deb.debian.org/debian
  log=$cache/$name.log
  if ! timeout 600 mmdebstrap --quiet --variant=minbase --mode=root "${extra[@]}" "$suite" "$root.new" "$mirror" >"$log" 2>&1; then
    rm -rf "$root.new"
    echo "SKIP: no minimal $suite root: the package archive could not be reached or no longer has $suite: $(tail -n 1 "$log")" >&2
    exit 77
  fi
  touch "$root.new/.complete"
  mv "$root.new" "$root"
fi
echo "$root"
