#!/bin/sh
# Runs a test program inside a private D-Bus session with a fresh, unlocked
# gnome-keyring (own HOME, XDG_DATA_HOME and XDG_RUNTIME_DIR, so it never
# meets a keyring already running). Without dbus-run-session or
# gnome-keyring-daemon the program runs as is and skips its keyring tests.
if ! command -v dbus-run-session >/dev/null 2>&1 || ! command -v gnome-keyring-daemon >/dev/null 2>&1; then
  echo "with-keyring.sh: dbus-run-session or gnome-keyring-daemon missing; keyring tests will skip" >&2
  exec "$@"
fi
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
mkdir -m 700 "$scratch/run"
HOME="$scratch" XDG_DATA_HOME="$scratch/data" XDG_RUNTIME_DIR="$scratch/run" \
  dbus-run-session -- sh -c '
    eval "$(printf quorvo-test | gnome-keyring-daemon --unlock --components=secrets)"
    export QUORVO_TEST_KEYRING=1
    "$@"
    status=$?
    [ -n "$GNOME_KEYRING_PID" ] && kill "$GNOME_KEYRING_PID" 2>/dev/null
    exit $status' sh "$@"
