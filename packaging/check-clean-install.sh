#!/usr/bin/env bash
# Installs the Debian package on a clean Debian system as a user would, with
# `apt install ./package.deb`, and starts the menu entry's command there: the launcher
# must find every library it needs in what apt installed, show its window on a virtual
# screen of this machine (reached through its X socket), run in the installed disc's
# folder and start the featured package with a click.
#
# The clean system is a minimal root of this machine's Debian release, made once by
# mmdebstrap and never changed afterwards; each run installs into an overlay on top of
# it, which goes when the run ends. Downloaded packages and package lists are kept beside
# the root, so a later run needs the registry only to refresh the lists; apt then sets up
# some two hundred packages in about half a minute, so the test is labelled slow and
# `ctest -LE slow` leaves it out. It is skipped (exit 77) where it cannot happen: not as
# root, without mmdebstrap or overlay mounts, or with the registry out of reach and
# nothing kept from an earlier run.
# Usage: check-clean-install.sh <package folder>
set -euo pipefail
# This script's folder, the path kept whole.
case $0 in */*) here=${0%/*} ;; *) here=. ;; esac
packages=$1
skip() { echo "SKIPPED: $*"; exit 77; }
fail() { echo "FAIL: $*" >&2; [ -f "${log:-}" ] && tail -n 30 "$log" >&2; exit 1; }

if [ -z "${CHECK_ON_SCREEN:-}" ]; then
  exec env -u QT_QPA_PLATFORM CHECK_ON_SCREEN=1 "$here/../tools/on-virtual-screen" 1024x768 bash "$0" "$@"
fi
[ "$(id -u)" = 0 ] || skip "making and entering a root takes root rights"
command -v mmdebstrap >/dev/null || skip "mmdebstrap is not installed"
debs=("$packages"/*.deb)
[ "${#debs[@]}" -eq 1 ] && [ -f "${debs[0]}" ] || fail "no single package in $packages"
deb=${debs[0]}

. /etc/os-release
cache=${QUARVELLA_ROOTS:-/var/cache/quarvella-roots}
base="$cache/deb-check"
mkdir -p "$cache" "$base-archives/partial" "$base-lists/partial"
# One run at a time: the kept root, lists and packages are shared.
exec 9>"$base.lock"
flock 9

if [ ! -d "$base/usr" ]; then
  rm -rf "$base.new"
  mmdebstrap --quiet --variant=minbase "$VERSION_CODENAME" "$base.new" >"$cache/deb-check.log" 2>&1 ||
    { rm -rf "$base.new"; skip "no minimal $VERSION_CODENAME root could be made (registry out of reach?): $cache/deb-check.log"; }
  mv "$base.new" "$base"
fi

work=$(mktemp -d)
root="$work/root"
log="$work/log"
mkdir -p "$work/upper" "$work/overlay" "$root"
mounts=()
cleanup() {
  # Whatever still runs inside the root was started by this run.
  for proc in /proc/[0-9]*; do
    if [ "$(readlink "$proc/root" 2>/dev/null)" = "$root" ]; then kill "${proc#/proc/}" 2>/dev/null || true; fi
  done
  for ((i = ${#mounts[@]} - 1; i >= 0; i--)); do
    umount "${mounts[i]}" 2>/dev/null || umount -l "${mounts[i]}" 2>/dev/null || true
  done
  rm -rf "$work"
}
trap cleanup EXIT
mount -t overlay overlay -o "lowerdir=$base,upperdir=$work/upper,workdir=$work/overlay" "$root" 2>/dev/null ||
  skip "overlay mounts are not available here"
mounts+=("$root")
bind() {
  mkdir -p "$root/$2"
  mount --bind "$1" "$root/$2"
  mounts+=("$root/$2")
}
bind /proc proc
bind /dev dev
bind "$base-archives" var/cache/apt/archives
bind "$base-lists" var/lib/apt/lists
bind /tmp/.X11-unix tmp/.X11-unix
cp /etc/resolv.conf "$root/etc/resolv.conf" 2>/dev/null || true
cp "$deb" "$root/tmp/"
in_root() { chroot "$root" env -i PATH=/usr/local/sbin:/usr/local/bin:/usr/sbin:/usr/bin:/sbin:/bin:/usr/games \
  HOME=/root LANG=C.UTF-8 DEBIAN_FRONTEND=noninteractive "$@"; }

if ! in_root apt-get -o DPkg::Lock::Timeout=900 update -qq >"$log" 2>&1; then
  [ -n "$(ls "$base-lists" | grep -v -e '^partial$' -e '^lock$')" ] ||
    skip "the package registry is out of reach and no package lists are kept"
  echo "the package registry is out of reach: installing from what earlier runs kept"
fi
in_root sh -c "cd /tmp && apt install -y -o APT::Keep-Downloaded-Packages=true -o DPkg::Options::=--force-unsafe-io ./$(basename "$deb")" >"$log" 2>&1 ||
  fail "apt could not install $(basename "$deb") on a clean $PRETTY_NAME"
echo "apt installed $(basename "$deb") and $(grep -c '^Setting up' "$log") packages on a clean $PRETTY_NAME"

# The menu entry's command, in the entry's working folder, as a desktop starts it.
entry=$(ls "$root"/usr/share/applications/*.desktop)
exec_line=$(sed -n 's/^Exec=//p' "$entry")
folder=$(sed -n 's/^Path=//p' "$entry")
command=${exec_line//\"/}
log="$work/launcher.log"
in_root DISPLAY="$DISPLAY" sh -c 'cd "$1" && exec "$2"' sh "$folder" "$command" >"$log" 2>&1 &
. "$here/expect-launcher.sh"
expect_launcher "$root$folder"
[ -z "${QUARVELLA_SHOT:-}" ] || import -window root "$QUARVELLA_SHOT"
[ ! -s "$log" ] || { echo "the launcher said:"; cat "$log"; }
echo "on a clean $PRETTY_NAME, Exec=$exec_line of the menu entry showed the launcher, which started the featured package"
