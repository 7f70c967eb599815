#!/usr/bin/env bash
# The bare kiosk session: the packaged program inside the Wayland kiosk
# compositor cage, as the README tells a technician to set it up, on a
# headless output. Checks that the panel's window is configured to the
# output's full size and draws at that size, that its document runs, and that
# it keeps running until it is told to stop.
#
# The window's size is read from the Wayland messages (WAYLAND_DEBUG): a
# screenshot of a headless cage output is not usable, as that output shows only
# the parts of the window redrawn after it came up.
# Usage: tests/package/kiosk-cage.sh [build-folder]   (after check-deb.sh;
#        default /tmp/build-deb)
set -euo pipefail
BUILD="$(cd "${1:-/tmp/build-deb}" && pwd)"

die() { echo "kiosk-cage: FAIL: $*" >&2; exit 1; }
command -v cage >/dev/null || die "cage is missing (tools/deps-debian.sh installs it)"
debs=("$BUILD"/quorvo_*.deb)
[ ${#debs[@]} -eq 1 ] && [ -f "${debs[0]}" ] || die "expected one quorvo_*.deb in $BUILD"

WORK="$(mktemp -d /tmp/quorvo-kiosk.XXXXXX)"
runner=
cleanup() {
  if [ -n "$runner" ]; then kill "$runner" 2>/dev/null || true; fi
  rm -rf "$WORK"
}
trap cleanup EXIT
chmod 755 "$WORK"
dpkg-deb -x "${debs[0]}" "$WORK/pkg"
mkdir -m 700 "$WORK/home"

# cage refuses to run as root: as root, the session belongs to nobody.
as_user=()
if [ "$(id -u)" -eq 0 ]; then
  chown nobody:nogroup "$WORK/home"
  as_user=(setpriv --reuid=nobody --regid=nogroup --clear-groups)
fi

LOG="$WORK/home/session.log"
started=$SECONDS
"${as_user[@]}" env -i PATH=/usr/bin:/bin HOME="$WORK/home" XDG_RUNTIME_DIR="$WORK/home" \
  LANG=C.UTF-8 WLR_BACKENDS=headless WLR_RENDERER=pixman WLR_LIBINPUT_NO_DEVICES=1 \
  dbus-run-session -- cage -- env GDK_BACKEND=wayland WAYLAND_DEBUG=1 \
  sh -c 'echo $$ >"$HOME/panel.pid"; exec "$0" --data-dir "$HOME/data"' "$WORK/pkg/usr/bin/quorvo" \
  >"$LOG" 2>&1 &
runner=$!

fail_with_log() { tail -40 "$LOG" >&2; die "$*"; }
# The output's current mode (flag 1), the panel's last non-zero configure and
# the size of the buffers it drew into, as the Wayland messages tell them.
last_size() { { grep -oE "$1" "$LOG" || true; } | tail -1 | grep -oE '[0-9]+, [0-9]+$' | sed 's/, /x/' || true; }
read_session() {
  panel_pid="$(cat "$WORK/home/panel.pid" 2>/dev/null || true)"
  output="$(last_size 'wl_output@[0-9]+\.mode\([0-9]*[13], [0-9]+, [0-9]+')"
  configured="$(last_size 'xdg_toplevel@[0-9]+\.configure\([1-9][0-9]*, [1-9][0-9]*')"
  drawn="$(last_size 'create_buffer\(new id wl_buffer@[0-9]+, [0-9]+, [0-9]+, [0-9]+')"
  console="$(grep -m1 ' CONSOLE ' "$LOG" || true)"
}
# Running for 10 s, drawn and with its document started (a busy machine may
# need longer for the latter: up to a minute).
ready() { [ -n "$output" ] && [ "$drawn" = "$output" ] && [ -n "$console" ]; }
while true; do
  kill -0 "$runner" 2>/dev/null || fail_with_log "the session ended by itself"
  read_session
  elapsed=$((SECONDS - started))
  if [ "$elapsed" -ge 60 ] || { [ "$elapsed" -ge 10 ] && ready; }; then break; fi
  sleep 0.5
done
[ -n "$panel_pid" ] || fail_with_log "the panel did not start"
[ -n "$output" ] || fail_with_log "cage announced no output"
[ "$configured" = "$output" ] || fail_with_log "the panel was given ${configured:-no size}, the output is $output"
[ "$drawn" = "$output" ] || fail_with_log "the panel drew at ${drawn:-no size}, the output is $output"
[ -n "$console" ] || fail_with_log "the panel document printed nothing"
if grep -q 'quorvo: web process' "$LOG"; then fail_with_log "the web engine's process stopped"; fi
# cage offers the idle-inhibit protocol: the panel's window holds an inhibitor.
grep -qE 'zwp_idle_inhibit_manager_v1@[0-9]+\.create_inhibitor\(' "$LOG" ||
  fail_with_log "the panel asked cage for no idle inhibitor"
grep -q 'quorvo: keeping the display awake: .*Wayland idle inhibitor' "$LOG" ||
  fail_with_log "the panel did not say it keeps the display awake"
echo "kiosk-cage: output $output; panel configured and drawn at $configured for $((SECONDS - started)) s"
echo "kiosk-cage: document said: ${console#*CONSOLE }"

# Stopping the panel ends the kiosk session.
kill -TERM "$panel_pid"
for _ in $(seq 100); do
  kill -0 "$runner" 2>/dev/null || break
  sleep 0.1
done
kill -0 "$runner" 2>/dev/null && fail_with_log "the session did not end when the panel stopped"
runner=
echo "kiosk-cage: OK"
