#!/usr/bin/env bash
# Runs a command inside a throwaway desktop session, for tests of the real
# shell: Xvfb on a free display (1920x1080), the openbox window manager, a
# private D-Bus session with an unlocked gnome-keyring, and a PulseAudio null
# sink (if PulseAudio will not start, the command runs without it).
#
#   tools/test-session.sh CMD [ARG...]
#
# The command's exit status is returned. XDG_DATA_HOME, XDG_RUNTIME_DIR and
# the keyring live in a temporary folder removed at the end.
set -euo pipefail

if [ $# -eq 0 ]; then
  echo "usage: $0 CMD [ARG...]" >&2
  exit 2
fi

log() { echo "test-session: $*" >&2; }

if [ "${1:-}" = "--inside-bus" ]; then
  shift
  pids=()
  cleanup_inner() {
    for pid in "${pids[@]}"; do kill "$pid" 2>/dev/null || true; done
    if [ -n "${GNOME_KEYRING_PID:-}" ]; then kill "$GNOME_KEYRING_PID" 2>/dev/null || true; fi
  }
  trap cleanup_inner EXIT

  # The login keyring, created and unlocked with a throwaway password.
  eval "$(printf 'quorvo-test' | gnome-keyring-daemon --unlock --components=secrets)"
  export GNOME_KEYRING_CONTROL GNOME_KEYRING_PID

  if command -v pulseaudio >/dev/null 2>&1; then
    export PULSE_RUNTIME_PATH="$XDG_RUNTIME_DIR/pulse"
    mkdir -p "$PULSE_RUNTIME_PATH"
    pulseaudio -n --daemonize=no --exit-idle-time=-1 --disallow-exit \
      --load="module-native-protocol-unix" \
      --load="module-null-sink sink_name=quorvo_null" \
      --load="module-always-sink" >"$XDG_RUNTIME_DIR/pulseaudio.log" 2>&1 &
    pids+=($!)
  fi

  # Kept running for the whole session: tests of keyboard focus and of the
  # full-screen window need a window manager, and a run of an hour must not
  # lose it halfway. Any exit is reported with the manager's own last words.
  (
    trap 'kill "$wm" 2>/dev/null; exit 0' TERM
    while :; do
      openbox --sm-disable >"$XDG_RUNTIME_DIR/openbox.log" 2>&1 &
      wm=$!
      wm_status=0
      wait "$wm" || wm_status=$?
      log "openbox exited with status $wm_status; starting it again. Its log:"
      sed 's/^/  openbox: /' "$XDG_RUNTIME_DIR/openbox.log" >&2
      sleep 1
    done
  ) &
  pids+=($!)
  # Up to a minute: on a loaded machine the manager may take a while to take the screen.
  for _ in $(seq 600); do
    xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q 'window id' && break
    sleep 0.1
  done
  xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q 'window id' ||
    log "openbox did not start; running without a window manager"

  status=0
  "$@" || status=$?
  exit "$status"
fi

workdir=$(mktemp -d /tmp/quorvo-session.XXXXXX)
xvfb_pid=
cleanup() {
  if [ -n "$xvfb_pid" ]; then kill "$xvfb_pid" 2>/dev/null || true; fi
  rm -rf "$workdir"
}
trap cleanup EXIT

# -displayfd: Xvfb picks a free display and tells us which.
exec 3>"$workdir/display"
Xvfb -displayfd 3 -screen 0 1920x1080x24 -nolisten tcp >"$workdir/xvfb.log" 2>&1 &
xvfb_pid=$!
exec 3>&-
for _ in $(seq 100); do
  [ -s "$workdir/display" ] && break
  sleep 0.1
done
if [ ! -s "$workdir/display" ]; then
  log "Xvfb did not start:"
  cat "$workdir/xvfb.log" >&2
  exit 1
fi
export DISPLAY=":$(tr -d '\n' <"$workdir/display")"
unset WAYLAND_DISPLAY
export XDG_RUNTIME_DIR="$workdir/run" XDG_DATA_HOME="$workdir/data" XDG_CACHE_HOME="$workdir/cache"
mkdir -p "$XDG_RUNTIME_DIR" "$XDG_DATA_HOME" "$XDG_CACHE_HOME"
chmod 700 "$XDG_RUNTIME_DIR"
log "display $DISPLAY"

status=0
dbus-run-session -- "$0" --inside-bus "$@" || status=$?
exit "$status"
