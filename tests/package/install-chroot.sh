#!/usr/bin/env bash
# Installs the built Debian package into a clean Debian 12 root, as an IT
# technician would on a fresh TV PC, and checks that the installed program
# runs: apt resolves the package's Depends from the archive (with no
# Recommends, so the Depends alone must be enough), `quorvo --version` answers,
# and the panel opens its window on a virtual display and keeps running until
# it is told to stop.
#
# The clean root is made with debootstrap from the mirror this machine's apt
# uses, and kept as a tarball with the downloaded packages in a cache outside
# the clone (QUORVO_TEST_CACHE, default /var/cache/quorvo-test), so that a
# second run on the machine neither bootstraps nor downloads again. The tarball
# is made again each week and whenever the machine's sources change. Each run
# installs into a fresh copy of that root.
# Usage: tests/package/install-chroot.sh [build-folder]   (run as root, after
#        check-deb.sh has built the package there; default /tmp/build-deb)
set -euo pipefail
HERE="$(cd "$(dirname "$0")" && pwd)"
BUILD="$(cd "${1:-/tmp/build-deb}" && pwd)"
RELEASE=bookworm
WORK="$BUILD/chroot"
ROOT="$WORK/root"
CACHE="${QUORVO_TEST_CACHE:-/var/cache/quorvo-test}/chroot"
ARCHIVES="$CACHE/archives"

log() { echo "install-chroot: $*"; }
die() { echo "install-chroot: FAIL: $*" >&2; exit 1; }
[ "$(id -u)" -eq 0 ] || die "run as root (debootstrap, chroot and mount need it)"
for tool in debootstrap chroot Xvfb xdotool; do
  command -v "$tool" >/dev/null || die "$tool is missing (tools/deps-debian.sh installs it)"
done
debs=("$BUILD"/quorvo_*.deb)
[ ${#debs[@]} -eq 1 ] && [ -f "${debs[0]}" ] || die "expected one quorvo_*.deb in $BUILD"
DEB="${debs[0]}"
VERSION="$(dpkg-deb -f "$DEB" Version)"

SOURCES="$("$HERE/debian-sources.sh" "$RELEASE")"
MIRROR="$(awk -v r="$RELEASE" '$3 == r { print $2; exit }' <<<"$SOURCES")"
[ -n "$MIRROR" ] || die "no $RELEASE entry in this machine's apt sources"
TARBALL="$CACHE/$RELEASE-minbase-$(date +%G-w%V)-$(sha256sum <<<"$SOURCES" | cut -c1-12).tar"

# One run at a time uses the cache (apt locks the shared downloads anyway).
mkdir -p "$CACHE"
exec 9>"$CACHE/lock"
flock 9

# Mounts made inside the root, undone in reverse order whatever happens.
mounts=()
xvfb_pid=
panel_pid=
in_root_mounts() { awk -v r="$ROOT" 'index($2, r "/") == 1' /proc/mounts; }
cleanup() {
  if [ -n "$panel_pid" ]; then kill -KILL "$panel_pid" 2>/dev/null || true; fi
  if [ -n "$xvfb_pid" ]; then kill "$xvfb_pid" 2>/dev/null || true; fi
  local i
  for ((i = ${#mounts[@]} - 1; i >= 0; i--)); do
    umount "${mounts[i]}" 2>/dev/null || umount -l "${mounts[i]}" || true
  done
  mounts=()
}
trap cleanup EXIT
mount_in_root() {
  # $1 target inside the root, then mount's own arguments
  local target="$ROOT$1"
  shift
  mkdir -p "$target"
  mount "$@" "$target"
  mounts+=("$target")
}
remove_root() {
  [ -d "$ROOT" ] || return 0
  # Never delete through a mount left behind: it would reach the machine's own files.
  [ -z "$(in_root_mounts)" ] || die "mounts are left under $ROOT; not removing it"
  rm -rf --one-file-system "$ROOT"
}
in_root() { chroot "$ROOT" env -i PATH=/usr/sbin:/usr/bin:/sbin:/bin HOME=/root LANG=C.UTF-8 "$@"; }
elapsed() { echo "$((SECONDS - $1)) s"; }

# 1. A clean root: from the cached tarball, or bootstrapped afresh when the
#    tarball of this week and these sources is missing.
mkdir -p "$WORK" "$ARCHIVES/partial"
remove_root
started=$SECONDS
if [ -f "$TARBALL" ]; then
  mkdir -p "$ROOT"
  tar -xpf "$TARBALL" -C "$ROOT"
  log "clean $RELEASE root unpacked from $TARBALL ($(elapsed "$started"))"
else
  log "bootstrapping a minimal $RELEASE root from $MIRROR"
  debootstrap --variant=minbase --cache-dir="$ARCHIVES" "$RELEASE" "$ROOT" "$MIRROR" \
    >"$WORK/debootstrap.log" 2>&1 || { tail -20 "$WORK/debootstrap.log" >&2; die "debootstrap failed"; }
  printf '%s\n' "$SOURCES" >"$ROOT/etc/apt/sources.list"
  # No services start inside the root while packages install.
  printf '#!/bin/sh\nexit 101\n' >"$ROOT/usr/sbin/policy-rc.d"
  chmod 755 "$ROOT/usr/sbin/policy-rc.d"
  # Older tarballs (another week, other sources) give way to this one.
  rm -f "$CACHE/$RELEASE"-minbase-*.tar
  tar -cf "$TARBALL.tmp" -C "$ROOT" .
  mv "$TARBALL.tmp" "$TARBALL"
  log "clean $RELEASE root bootstrapped and cached ($(elapsed "$started"))"
fi

# 2. What a running system has: /proc, /sys, /dev, name resolution; the
#    downloaded packages are kept outside the root for the next run.
mount_in_root /proc -t proc proc
mount_in_root /sys -t sysfs sysfs
mount_in_root /dev --bind /dev
mount_in_root /dev/pts --bind /dev/pts
mount_in_root /dev/shm -t tmpfs -o mode=1777 tmpfs
mount_in_root /var/cache/apt/archives --bind "$ARCHIVES"
cp -L /etc/resolv.conf "$ROOT/etc/resolv.conf"

# 3. Install the package as the README tells the technician to, but without
#    its Recommends.
started=$SECONDS
cp "$DEB" "$ROOT/tmp/"
in_root apt-get -q update >"$WORK/apt.log" 2>&1 || { tail -20 "$WORK/apt.log" >&2; die "apt-get update failed"; }
in_root sh -c "cd /tmp && DEBIAN_FRONTEND=noninteractive apt-get install -y -q \
    --no-install-recommends ./$(basename "$DEB")" >>"$WORK/apt.log" 2>&1 ||
  { tail -30 "$WORK/apt.log" >&2; die "apt-get install of $(basename "$DEB") failed"; }
log "installed $(basename "$DEB") with $(grep -c '^Setting up ' "$WORK/apt.log") packages ($(elapsed "$started"))"

# 4. The installed program answers.
got="$(in_root /usr/bin/quorvo --version)" || die "/usr/bin/quorvo --version failed"
[ "$got" = "Quorvo $VERSION" ] || die "/usr/bin/quorvo --version said '$got'"
log "installed program: $got"

# 5. The installed program starts: on a virtual display of this machine (the
#    root reaches it through the display's socket), inside a D-Bus session as
#    every desktop has (the bus is the only thing added beyond the package).
started=$SECONDS
in_root sh -c 'DEBIAN_FRONTEND=noninteractive apt-get install -y -q --no-install-recommends dbus-daemon' \
  >>"$WORK/apt.log" 2>&1 || { tail -20 "$WORK/apt.log" >&2; die "installing dbus-daemon failed"; }
log "installed dbus-daemon ($(elapsed "$started"))"
rm -f "$WORK/display"
Xvfb -displayfd 3 -screen 0 1280x720x24 -nolisten tcp 3>"$WORK/display" >"$WORK/xvfb.log" 2>&1 &
xvfb_pid=$!
display=
for _ in $(seq 300); do
  display="$(cat "$WORK/display")"
  [ -n "$display" ] && break
  sleep 0.1
done
[ -n "$display" ] || die "Xvfb did not start: $(cat "$WORK/xvfb.log")"
mount_in_root /tmp/.X11-unix --bind /tmp/.X11-unix
log "virtual display :$display"

PANEL_LOG="$WORK/panel.log"
rm -rf "$ROOT/tmp/x"
started=$SECONDS
chroot "$ROOT" env -i PATH=/usr/bin:/bin HOME=/root LANG=C.UTF-8 DISPLAY=":$display" \
  dbus-run-session -- sh -c 'echo $$ >/tmp/panel.pid; exec /usr/bin/quorvo --windowed --data-dir /tmp/x' \
  >"$PANEL_LOG" 2>&1 &
runner=$!
panel_pid=
for _ in $(seq 100); do
  panel_pid="$(cat "$ROOT/tmp/panel.pid" 2>/dev/null || true)"
  [ -n "$panel_pid" ] && break
  sleep 0.1
done
[ -n "$panel_pid" ] || die "the panel did not start: $(cat "$PANEL_LOG")"

# Running for 10 s with its window open and its document started (a busy
# machine may need longer for the latter two: up to a minute).
window=
console=
while [ $((SECONDS - started)) -lt 10 ] || { [ -z "$window" ] || [ -z "$console" ]; } &&
  [ $((SECONDS - started)) -lt 60 ]; do
  kill -0 "$panel_pid" 2>/dev/null || { cat "$PANEL_LOG" >&2; die "the panel exited by itself"; }
  [ -n "$window" ] || window="$(DISPLAY=":$display" xdotool search --name 'Quorvo Cloud' 2>/dev/null | head -1 || true)"
  [ -n "$console" ] || console="$(grep -m1 ' CONSOLE ' "$PANEL_LOG" || true)"
  sleep 0.5
done
kill -0 "$panel_pid" 2>/dev/null || { cat "$PANEL_LOG" >&2; die "the panel exited by itself"; }
[ -n "$window" ] || { cat "$PANEL_LOG" >&2; die "no 'Quorvo Cloud' window appeared"; }
[ -n "$console" ] || { cat "$PANEL_LOG" >&2; die "the panel document printed nothing"; }
log "window $window open and running for $(elapsed "$started"); document said: ${console#*CONSOLE }"
if grep -q 'web process' "$PANEL_LOG"; then
  cat "$PANEL_LOG" >&2
  die "the web engine's process stopped while the panel started"
fi

kill -TERM "$panel_pid"
status=0
wait "$runner" || status=$?
panel_pid=
[ "$status" -eq 0 ] || { cat "$PANEL_LOG" >&2; die "the panel ended with status $status on SIGTERM"; }
log "stopped on SIGTERM with status 0"

# 6. The settings file is a conffile: a technician's change survives an
#    upgrade (a reinstall of the same package here, which dpkg handles the
#    same way: it keeps a changed conffile whose shipped version is unchanged).
conf="$ROOT/etc/quorvo/quorvo.conf"
[ -f "$conf" ] || die "/etc/quorvo/quorvo.conf was not installed"
printf '\ncliente = vale-verde\n' >>"$conf"
in_root sh -c "cd /tmp && DEBIAN_FRONTEND=noninteractive apt-get install -y -q --reinstall \
    --no-install-recommends -o Dpkg::Options::=--force-confdef -o Dpkg::Options::=--force-confold \
    ./$(basename "$DEB")" >>"$WORK/apt.log" 2>&1 ||
  { tail -30 "$WORK/apt.log" >&2; die "reinstalling $(basename "$DEB") failed"; }
grep -qx 'cliente = vale-verde' "$conf" || die "the changed settings file was replaced on reinstall"
log "the changed /etc/quorvo/quorvo.conf was kept on reinstall"

cleanup
remove_root
echo "install-chroot: OK"
